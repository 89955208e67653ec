// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "domain/framework/GeoIterator.h"

#include <cstdint>
#include <deque>
#include <vector>

// Strict order of two elements: true when the first goes before the second.
using GeoStreamCompare = bool (*)(GeoStream*, GeoStream*);

// The owning, ordered, serialisable container of framework objects. It owns
// its elements: operations without X hand a removed element to the caller,
// operations ending in X delete it. Every change sends GEO_EVENT_CHANGED.
//
// Built from a GeoStream prototype it holds elements of one class (type 10);
// built from a GeoObject prototype it holds mixed classes and stores each
// element's type code in front of it (type 11). The constructor follows the
// declared type of the argument.
class GeoDeque : public GeoIterator {
public:
    explicit GeoDeque(GeoStream* prototype);
    explicit GeoDeque(GeoObject* prototype);
    // A deque of the same type with its own prototype and copies of the
    // elements.
    GeoDeque(const GeoDeque& other);
    GeoDeque& operator=(const GeoDeque& other);
    ~GeoDeque() override;

    void setSerialMode(std::int32_t mode) override;
    // A type-10 deque over a new prototype of the same class.
    GeoStream* createInstance() const override;
    using GeoStream::createInstance;
    void serialize(std::iostream* stream, bool reading, bool framed) override;

    void resetIterator() override;
    bool hasNext() override;
    GeoStream* getNext() override;
    bool isEmpty() const override;
    std::int32_t size() const override;
    void clear() override;
    void clearX() override;

    // Copies of every element (through their mode-0 round trip) replace the
    // target's; the target keeps its prototype, type and sorted mark.
    virtual void copyTo(GeoDeque* target) const;
    using GeoStream::copyTo;
    // With the sorted mark set a binary search with the comparison; without
    // it whether the very pointer is an element.
    virtual bool contains(GeoStream* key, GeoStreamCompare compare) const;
    virtual bool contains(GeoStream* key) const;
    virtual GeoStream* getFirst() const;
    virtual GeoStream* getLast() const;
    virtual GeoStream* getElementAt(std::int32_t index) const;
    virtual void add(GeoStream* element);
    // Take an element out and hand it to the caller; null when there is none.
    virtual GeoStream* remove(std::int32_t index);
    virtual GeoStream* remove();
    virtual void removeX(std::int32_t index);
    virtual void removeX();
    virtual void push(GeoStream* element);
    virtual GeoStream* pop();
    virtual void popX();
    // Inserts in front of the element at index; outside 0 to size - 1 the
    // element is not taken.
    virtual void insert(GeoStream* element, std::int32_t index);
    virtual void sort(GeoStreamCompare compare);
    // Descending element addresses.
    virtual void sort();
    virtual std::vector<GeoStream*> getVector();
    virtual std::deque<GeoStream*> getDeque();

    // Puts the element at index and returns the one that was there (now the
    // caller's); null outside the range. No event.
    GeoStream* setElementAt(GeoStream* element, std::int32_t index);
    // No event; the sorted mark stays.
    void reverse();

    bool isSorted() const { return m_sorted; }

    // The default comparison: a before b when a's address is greater.
    static bool defaultCompare(GeoStream* a, GeoStream* b);

private:
    bool m_sorted = false;
    std::deque<GeoStream*> m_elements;
    std::size_t m_position = 0;
};
