// SPDX-License-Identifier: GPL-3.0-or-later
#include "domain/framework/GeoDeque.h"

#include <algorithm>
#include <iostream>

// Holds a list of element pointers that can be walked, sorted, searched and streamed. Elements
// left in the list are deleted with it; methods ending in X delete what they take out, while the
// plain remove and pop hand the element to the caller and clear just forgets the pointers. The
// prototype makes new elements when a list is read, and the type set by the constructor decides
// whether a type code stands before each element. The sorted flag lets contains use a binary
// search, so calls that add an element clear it.
GeoDeque::GeoDeque(GeoStream* prototype) : GeoIterator(prototype)
{
    m_type = GEO_TYPE_DEQUE;
    m_version = 1.0;
}

// The polymorphic type makes serialize store a code before each element, from which the prototype
// can make the matching class on reading.
GeoDeque::GeoDeque(GeoObject* prototype) : GeoIterator(prototype)
{
    m_type = GEO_TYPE_POLY_DEQUE;
    m_version = 1.0;
}

// The copy gets its own prototype instance and its own copies of the elements, so the two lists
// can be destroyed independently. The flag is set after copyTo, whose clearX resets it.
GeoDeque::GeoDeque(const GeoDeque& other)
    : GeoIterator(other, other.m_prototype ? other.m_prototype->createInstance() : nullptr)
{
    other.copyTo(this);
    m_sorted = other.m_sorted;
}

// Deletes the elements held so far and replaces them by copies; the prototype and the list's type
// stay.
GeoDeque& GeoDeque::operator=(const GeoDeque& other)
{
    if (this == &other)
        return *this;
    other.copyTo(this);
    m_sorted = other.m_sorted;
    return *this;
}

// Elements still in the list die with it, so one that must live on has to be taken out with remove
// or pop first.
GeoDeque::~GeoDeque()
{
    clearX();
}

// The elements must follow the list's mode, since one stream holds both; copyTo relies on this
// when it switches the target.
void GeoDeque::setSerialMode(std::int32_t mode)
{
    GeoIterator::setSerialMode(mode);
    for (GeoStream* element : m_elements)
        element->setSerialMode(mode);
}

// The new list holds no elements but has a prototype of its own, which it needs before it can be
// read from a stream.
GeoStream* GeoDeque::createInstance() const
{
    return new GeoDeque(static_cast<GeoStream*>(m_prototype ? m_prototype->createInstance() : nullptr));
}

void GeoDeque::serialize(std::iostream* stream, bool reading, bool framed)
{
    std::int32_t length = 0;
    const std::int64_t start = serializeStart(stream, reading, framed, length);
    XmlHeader(stream, "GeoDeque", reading);
    GeoIterator::serialize(stream, reading, framed);

    std::int32_t count = static_cast<std::int32_t>(m_elements.size());
    bool sorted = m_sorted;
    inout(stream, count, "len", reading);
    inout(stream, sorted, "isSorted", reading);

    if (reading) {
        // The old elements are deleted before the new ones are read, so a failed read leaves the
        // elements read so far, not the former list.
        clearX();
        // Set after clearX, which resets the flag.
        m_sorted = sorted;
        // A negative count makes no elements, and the stream is tested before each one, so a wrong
        // count stops where the data ends.
        for (std::int32_t n = 0; n < count && !stream->fail(); ++n) {
            std::int32_t code = 0;
            if (m_type == GEO_TYPE_POLY_DEQUE)
                inout(stream, code, "theType", reading);
            // Without a prototype no element can be made: the stream cannot be
            // followed past this point.
            GeoStream* element = m_prototype ? m_prototype->createInstance(code) : nullptr;
            if (!element) {
                stream->setstate(std::ios::failbit);
                break;
            }
            // The mode has to be passed on before the element reads its first field.
            element->setSerialMode(m_serialMode);
            element->serialize(stream, true, framed);
            // Added even if its read failed, so that the list owns it and deletes it later.
            m_elements.push_back(element);
        }
        m_position = 0;
        sendEvent(GEO_EVENT_CHANGED);
    } else {
        for (GeoStream* element : m_elements) {
            if (m_type == GEO_TYPE_POLY_DEQUE) {
                const auto* object = dynamic_cast<const GeoObject*>(element);
                std::int32_t code = object ? object->getType() : 0;
                inout(stream, code, "theType", reading);
            }
            element->serialize(stream, false, framed);
        }
    }

    XmlFooter(stream, "GeoDeque", reading);
    serializeEnd(stream, reading, framed, start, length);
}

void GeoDeque::resetIterator()
{
    m_position = 0;
}

bool GeoDeque::hasNext()
{
    return m_position < m_elements.size();
}

// The position is an index that insert and remove do not adjust; call resetIterator after changing
// the list. At the end it gives null.
GeoStream* GeoDeque::getNext()
{
    if (m_position >= m_elements.size())
        return nullptr;
    return m_elements[m_position++];
}

bool GeoDeque::isEmpty() const
{
    return m_elements.empty();
}

std::int32_t GeoDeque::size() const
{
    return static_cast<std::int32_t>(m_elements.size());
}

// Deletes nothing; use it when the elements belong to someone else, and clearX otherwise.
void GeoDeque::clear()
{
    m_sorted = false;
    m_elements.clear();
    m_position = 0;
    sendEvent(GEO_EVENT_CHANGED);
}

// The pointers are dropped before clear sends its event, so a listener does not meet deleted
// elements.
void GeoDeque::clearX()
{
    for (GeoStream* element : m_elements)
        delete element;
    m_elements.clear();
    clear();
}

void GeoDeque::copyTo(GeoDeque* target) const
{
    if (!target || target == this)
        return;
    auto* self = const_cast<GeoDeque*>(this);
    const std::int32_t mode = m_serialMode;
    // Copying goes through the binary mode so that values are not rounded by a text form. Both
    // lists get the source's former mode at the end.
    self->m_serialMode = GEO_SERIAL_BINARY;
    target->clearX();
    target->setSerialMode(GEO_SERIAL_BINARY);
    for (GeoStream* element : m_elements) {
        GeoStream* copy = element->createInstance();
        element->copyTo(copy);
        target->m_elements.push_back(copy);
    }
    self->m_serialMode = mode;
    target->setSerialMode(mode);
}

// Has two meanings. On a sorted list with a comparison it finds an element equivalent to the key;
// otherwise it looks for the very same pointer. The comparison must be the one the list was sorted
// by, or the binary search goes astray.
bool GeoDeque::contains(GeoStream* key, GeoStreamCompare compare) const
{
    if (m_sorted && compare) {
        const auto found = std::lower_bound(m_elements.begin(), m_elements.end(), key, compare);
        // lower_bound stops at the first element not ordered before the key; it is a match if the
        // key is not ordered before it either.
        return found != m_elements.end() && !compare(key, *found);
    }
    return std::find(m_elements.begin(), m_elements.end(), key) != m_elements.end();
}

bool GeoDeque::contains(GeoStream* key) const
{
    return contains(key, &GeoDeque::defaultCompare);
}

GeoStream* GeoDeque::getFirst() const
{
    return m_elements.empty() ? nullptr : m_elements.front();
}

GeoStream* GeoDeque::getLast() const
{
    return m_elements.empty() ? nullptr : m_elements.back();
}

GeoStream* GeoDeque::getElementAt(std::int32_t index) const
{
    if (index < 0 || index >= size())
        return nullptr;
    return m_elements[static_cast<std::size_t>(index)];
}

void GeoDeque::add(GeoStream* element)
{
    m_sorted = false;
    m_elements.push_back(element);
    sendEvent(GEO_EVENT_CHANGED);
}

// Hands the element to the caller, who then owns it. The others keep their order, so the sorted
// flag stays valid.
GeoStream* GeoDeque::remove(std::int32_t index)
{
    if (index < 0 || index >= size())
        return nullptr;
    GeoStream* element = m_elements[static_cast<std::size_t>(index)];
    m_elements.erase(m_elements.begin() + index);
    sendEvent(GEO_EVENT_CHANGED);
    return element;
}

// On an empty list the index is -1, which gives null.
GeoStream* GeoDeque::remove()
{
    return GeoDeque::remove(size() - 1);
}

void GeoDeque::removeX(std::int32_t index)
{
    delete remove(index);
}

void GeoDeque::removeX()
{
    delete remove();
}

void GeoDeque::push(GeoStream* element)
{
    m_sorted = false;
    m_elements.push_front(element);
    sendEvent(GEO_EVENT_CHANGED);
}

// Takes from the front: with push the list works as a stack, with add as a queue.
GeoStream* GeoDeque::pop()
{
    return GeoDeque::remove(0);
}

void GeoDeque::popX()
{
    delete pop();
}

void GeoDeque::insert(GeoStream* element, std::int32_t index)
{
    // The size itself is no valid index, so appending needs add. When refused, the element is not
    // taken and stays the caller's.
    if (index < 0 || index >= size())
        return;
    m_sorted = false;
    m_elements.insert(m_elements.begin() + index, element);
    sendEvent(GEO_EVENT_CHANGED);
}

void GeoDeque::sort(GeoStreamCompare compare)
{
    if (!compare)
        return;
    // Stable, so equivalent elements keep their order. The flag set next does not record which
    // comparison was used.
    std::stable_sort(m_elements.begin(), m_elements.end(), compare);
    m_sorted = true;
    sendEvent(GEO_EVENT_CHANGED);
}

void GeoDeque::sort()
{
    sort(&GeoDeque::defaultCompare);
}

std::vector<GeoStream*> GeoDeque::getVector()
{
    return std::vector<GeoStream*>(m_elements.begin(), m_elements.end());
}

std::deque<GeoStream*> GeoDeque::getDeque()
{
    return m_elements;
}

// The replaced element goes to the caller, who must delete it. Null means the index was out of
// range and the new element was not taken.
GeoStream* GeoDeque::setElementAt(GeoStream* element, std::int32_t index)
{
    if (index < 0 || index >= size())
        return nullptr;
    GeoStream* previous = m_elements[static_cast<std::size_t>(index)];
    m_elements[static_cast<std::size_t>(index)] = element;
    return previous;
}

void GeoDeque::reverse()
{
    std::reverse(m_elements.begin(), m_elements.end());
}

bool GeoDeque::defaultCompare(GeoStream* a, GeoStream* b)
{
    // std::greater gives a total order for pointers to unrelated objects, which the bare operator
    // does not promise.
    return std::greater<GeoStream*>()(a, b);
}
