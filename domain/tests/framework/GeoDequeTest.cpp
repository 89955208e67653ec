// SPDX-License-Identifier: GPL-3.0-or-later
#include "domain/framework/GeoDeque.h"
#include "domain/framework/GeoValue.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>

namespace {

// Two element kinds that a mixed deque builds from their type codes.
class Shape : public GeoObject {
public:
    // The only data a shape adds to the object part; the round trip compares it to show that an
    // element's body was restored and not just its kind.
    std::int32_t size = 0;
    GeoStream* createInstance() const override { return new Shape(); }
    // Defined after Box and Ball, since it creates them and needs their complete types.
    GeoStream* createInstance(std::int32_t type) const override;
    void serialize(std::iostream* stream, bool reading, bool framed) override
    {
        std::int32_t length = 0;
        // Opens the frame and hands the start position and length to serializeEnd, so the two
        // calls must stay paired around the body. The steps between them run in the same order for
        // reading and writing; moving one would change the stored layout.
        const std::int64_t start = serializeStart(stream, reading, framed, length);
        XmlHeader(stream, "Shape", reading);
        GeoObject::serialize(stream, reading, framed);
        inout(stream, size, "size", reading);
        XmlFooter(stream, "Shape", reading);
        serializeEnd(stream, reading, framed, start, length);
    }
};

// Box and Ball differ from Shape only in the type code set by the constructor. They override just
// the createInstance without arguments; the one taking a code is inherited, so a prototype of
// either kind can still build the others.
class Box : public Shape {
public:
    Box() { setType(201); }
    GeoStream* createInstance() const override { return new Box(); }
};

class Ball : public Shape {
public:
    Ball() { setType(202); }
    GeoStream* createInstance() const override { return new Ball(); }
};

// Turns a type code from a stream into an element of the matching kind. The codes must agree with
// those set in the constructors; an unknown code gives a plain Shape, not null.
GeoStream* Shape::createInstance(std::int32_t type) const
{
    if (type == 201)
        return new Box();
    if (type == 202)
        return new Ball();
    return new Shape();
}

// Listens to a deque and counts change events alone, so that a test can tell a call that altered
// the deque from one that did nothing.
class Counter : public GeoObject {
public:
    int changes = 0;
    GeoStream* createInstance() const override { return new Counter(); }
    void receiveEvent(std::int32_t code, GeoEventProducer*, GeoEvent*) override
    {
        if (code == GEO_EVENT_CHANGED)
            ++changes;
    }
};

// The cast is unchecked, so the element must be a GeoValue and not null. The start value -1 lies
// outside the numbers these tests store and shows up if no long is delivered.
std::int32_t longOf(GeoStream* element)
{
    std::int32_t value = -1;
    static_cast<GeoValue*>(element)->getValue(&value);
    return value;
}

} // namespace

TEST(GeoDeque, constructorFollowsTheDeclaredPrototypeType)
{
    // The static type of the argument picks the constructor, not the object behind it: a GeoStream
    // pointer makes a one-class deque, a GeoObject pointer a mixed one. The Box pointer below
    // needs no cast, because GeoObject is its nearer base and wins the overload.
    GeoDeque values(static_cast<GeoStream*>(new GeoValue()));
    EXPECT_EQ(values.getType(), GEO_TYPE_DEQUE);
    EXPECT_EQ(values.getVersion(), 1.0);
    GeoDeque shapes(static_cast<GeoObject*>(new Shape()));
    EXPECT_EQ(shapes.getType(), GEO_TYPE_POLY_DEQUE);
    GeoDeque fromDerived(new Box());
    EXPECT_EQ(fromDerived.getType(), GEO_TYPE_POLY_DEQUE);
}

TEST(GeoDeque, pushAddPopRemoveAndIndexedOperations)
{
    GeoDeque deque(new GeoValue());
    Counter counter;
    deque.addEventListener(&counter);
    auto* a = new GeoValue(std::int32_t(1));
    auto* b = new GeoValue(std::int32_t(2));
    auto* c = new GeoValue(std::int32_t(3));
    deque.push(a);
    deque.push(b);
    deque.add(c);
    // push puts at the front and add at the end, so pushing 1 and 2 and then adding 3 gives 2, 1,
    // 3.
    EXPECT_EQ(longOf(deque.getFirst()), 2);
    EXPECT_EQ(longOf(deque.getElementAt(1)), 1);
    EXPECT_EQ(longOf(deque.getLast()), 3);
    EXPECT_EQ(counter.changes, 3);

    // insert at size() does nothing and leaves the element with the caller.
    auto orphan = std::make_unique<GeoValue>(std::int32_t(9));
    deque.insert(orphan.get(), deque.size());
    deque.insert(orphan.get(), -1);
    EXPECT_EQ(deque.size(), 3);
    EXPECT_EQ(counter.changes, 3);
    // The order is now 2, 4, 1, 3. pop then takes 2 from the front and remove without an index
    // takes 3 from the end, which leaves 4, 1.
    deque.insert(new GeoValue(std::int32_t(4)), 1);
    EXPECT_EQ(longOf(deque.getElementAt(1)), 4);

    std::unique_ptr<GeoStream> popped(deque.pop());
    EXPECT_EQ(longOf(popped.get()), 2);
    std::unique_ptr<GeoStream> removed(deque.remove());
    EXPECT_EQ(longOf(removed.get()), 3);
    EXPECT_EQ(deque.remove(5), nullptr);
    EXPECT_EQ(deque.getElementAt(-1), nullptr);

    // setElementAt hands back the element it replaces, so the caller must take it. The deque goes
    // from 4, 1 to 8, 1, and reversing gives 1, 8.
    std::unique_ptr<GeoStream> old(deque.setElementAt(new GeoValue(std::int32_t(8)), 0));
    EXPECT_EQ(longOf(old.get()), 4);
    deque.reverse();
    EXPECT_EQ(longOf(deque.getFirst()), 1);

    std::vector<std::int32_t> seen;
    deque.resetIterator();
    while (deque.hasNext())
        seen.push_back(longOf(deque.getNext()));
    EXPECT_EQ(seen, (std::vector<std::int32_t>{1, 8}));
    EXPECT_EQ(deque.getNext(), nullptr);

    deque.removeX(0);
    deque.popX();
    EXPECT_TRUE(deque.isEmpty());
    deque.popX(); // empty: nothing
    EXPECT_EQ(deque.pop(), nullptr);
}

TEST(GeoDeque, sortedContainsUsesBinarySearchElseIdentity)
{
    GeoDeque deque(new GeoValue());
    // Holds the same pointers as the deque without owning them; the lookups below need the very
    // objects that were added.
    std::vector<GeoStream*> elements;
    for (int n = 0; n < 20; ++n) {
        elements.push_back(new GeoValue(std::int32_t(n)));
        deque.add(elements.back());
    }
    GeoValue stranger(std::int32_t(3));
    EXPECT_TRUE(deque.contains(elements[7]));
    // The stranger also holds 3, but it is another object, and an unsorted deque compares
    // pointers.
    EXPECT_FALSE(deque.contains(&stranger));
    deque.sort();
    EXPECT_TRUE(deque.isSorted());
    for (GeoStream* element : elements)
        EXPECT_TRUE(deque.contains(element));
    // Sorting without a comparison does not order by value: the stranger still matches nothing,
    // although an element with the same number is there.
    EXPECT_FALSE(deque.contains(&stranger));

    // A comparison by value: ascending longs.
    const GeoStreamCompare byValue = [](GeoStream* a, GeoStream* b) { return longOf(a) < longOf(b); };
    deque.sort(byValue);
    EXPECT_EQ(longOf(deque.getFirst()), 0);
    // Found now because neither value is less than the other, which the binary search takes as
    // equal. The comparison must be the one the deque was sorted by.
    EXPECT_TRUE(deque.contains(&stranger, byValue));
    // Adding clears the sorted mark even though 50 belongs at the end anyway. The same lookup then
    // falls back to comparing pointers and no longer finds the stranger.
    deque.add(new GeoValue(std::int32_t(50)));
    EXPECT_FALSE(deque.isSorted());
    EXPECT_FALSE(deque.contains(&stranger, byValue));
}

TEST(GeoDeque, mixedDequeRoundTripKeepsKindsAndOrder)
{
    for (int mode : {0, 1, 2}) {
        for (bool framed : {false, true}) {
            GeoDeque source(static_cast<GeoObject*>(new Shape()));
            auto* box = new Box();
            box->size = 3;
            auto* ball = new Ball();
            ball->size = 4;
            source.add(box);
            source.add(ball);
            source.setSerialMode(mode);
            std::stringstream buffer(std::ios::in | std::ios::out | std::ios::binary);
            source.serialize(&buffer, false, framed);

            // A deque of one class reading a mixed stream becomes mixed.
            GeoDeque target(static_cast<GeoStream*>(new Shape()));
            // An element already there must be gone after reading, so the size expected below is 2
            // and not 3.
            target.add(new Shape());
            Counter counter;
            target.addEventListener(&counter);
            target.setSerialMode(mode);
            buffer.seekg(0);
            target.serialize(&buffer, true, framed);
            EXPECT_EQ(target.getType(), GEO_TYPE_POLY_DEQUE);
            ASSERT_EQ(target.size(), 2);
            EXPECT_NE(dynamic_cast<Box*>(target.getElementAt(0)), nullptr);
            EXPECT_NE(dynamic_cast<Ball*>(target.getElementAt(1)), nullptr);
            EXPECT_EQ(static_cast<Shape*>(target.getElementAt(1))->size, 4);
            // The elements take on the serial mode of the deque that read them, so they can be
            // written again in the same form.
            EXPECT_EQ(target.getElementAt(0)->getSerialMode(), mode);
            // Only a lower bound: the test leaves open how many events one read sends.
            EXPECT_GE(counter.changes, 1);
        }
    }
}

TEST(GeoDeque, storedFormOfAValueDeque)
{
    GeoDeque deque(new GeoValue());
    deque.add(new GeoValue(std::int32_t(5)));
    deque.add(new GeoValue("x"));
    deque.setSerialMode(GEO_SERIAL_TEXT);
    const std::string id = std::to_string(deque.getId());
    // No type codes in front of the elements of a one-class deque.
    EXPECT_EQ(deque.getStream(), "B\n*" + id + " 10 1 \n2 0 C 5 E x\n");

    // Tagged: the iterator part has no header of its own.
    deque.removeX();
    deque.setSerialMode(GEO_SERIAL_TAGGED);
    // The letter C appears twice with different meanings: under serializeMode it is the tagged
    // mode, under type it marks a long.
    EXPECT_EQ(deque.getStream(),
              "<GeoDeque>\n<GeoObject>\n<serializeMode>\nC\n</serializeMode>\n<geoId>\n" + id
                  + "\n</geoId>\n<geoType>\n10\n</geoType>\n<geoVersion>\n1\n</geoVersion>\n"
                    "<geoName>\n\n</geoName>\n</GeoObject>\n<len>\n1\n</len>\n<isSorted>\n0\n"
                    "</isSorted>\n<GeoValue>\n<type>\nC\n</type>\n<lValue>\n5\n</lValue>\n"
                    "</GeoValue>\n</GeoDeque>\n");
}

TEST(GeoDeque, framedStoredFormNestsFrames)
{
    // Text mode, framed: the deque's frame holds the iterator's frame, which
    // holds the object's; each element has its own frame.
    const auto frameLine = [](std::size_t length) {
        std::string line = std::to_string(length);
        line.resize(10, ' ');
        return line + "\n";
    };
    GeoDeque deque(new GeoValue());
    deque.add(new GeoValue(std::int32_t(5)));
    deque.setSerialMode(GEO_SERIAL_TEXT);
    const std::string id = std::to_string(deque.getId());
    const std::string object = "B\n*" + id + " 10 1 \n"; // mode, id, type, version, empty name
    // A frame's length counts its own header: 11 bytes plus the 4 of the value text make 15.
    const std::string element = frameLine(15) + "C 5 ";
    const std::size_t objectFrame = 11 + object.size();
    const std::size_t iteratorFrame = 11 + objectFrame;
    // The 4 stands for the count and sorted mark, which follow the iterator's frame but lie inside
    // the deque's. With a one-digit id the object part has 11 bytes, so the frames are 22, 33 and
    // 11 + 33 + 4 + 15 = 63.
    const std::string expected = frameLine(11 + iteratorFrame + 4 + element.size())
        + frameLine(iteratorFrame) + frameLine(objectFrame) + object + "1 0 " + element;
    std::stringstream buffer(std::ios::in | std::ios::out | std::ios::binary);
    deque.serialize(&buffer, false, true);
    EXPECT_EQ(buffer.str(), expected);

    GeoDeque reader(new GeoValue());
    reader.setSerialMode(GEO_SERIAL_TEXT);
    buffer.seekg(0);
    reader.serialize(&buffer, true, true);
    ASSERT_EQ(reader.size(), 1);
    EXPECT_EQ(longOf(reader.getFirst()), 5);
    // Reading must stop exactly at the end of the frame, or whatever follows the deque in a larger
    // stream would be read from the wrong place.
    EXPECT_EQ(static_cast<std::size_t>(buffer.tellg()), expected.size());
}

TEST(GeoDeque, copiesAreDeepAndClonesKeepTheElements)
{
    GeoDeque source(new GeoValue());
    source.add(new GeoValue(std::int32_t(1)));
    source.add(new GeoValue(std::int32_t(2)));
    source.sort();
    source.setSerialMode(GEO_SERIAL_TAGGED);

    GeoDeque copy(source);
    ASSERT_EQ(copy.size(), 2);
    // Different pointers prove that the elements were copied and not shared; the sorted mark and
    // the serial mode travel with them.
    EXPECT_NE(copy.getFirst(), source.getFirst());
    EXPECT_TRUE(copy.isSorted());
    EXPECT_EQ(copy.getSerialMode(), GEO_SERIAL_TAGGED);

    GeoDeque assigned(new GeoValue());
    assigned.add(new GeoValue(std::int32_t(9)));
    // Assignment replaces the contents: the 9 is gone and the size is 2, not 3.
    assigned = source;
    EXPECT_EQ(assigned.size(), 2);
    EXPECT_EQ(longOf(assigned.getFirst()), longOf(source.getFirst()));

    std::unique_ptr<GeoStream> clone(source.clone());
    auto* cloned = dynamic_cast<GeoDeque*>(clone.get());
    ASSERT_NE(cloned, nullptr);
    EXPECT_EQ(cloned->size(), 2);
    EXPECT_TRUE(cloned->equals(source));
}

TEST(GeoDeque, readingWithoutAPrototypeStops)
{
    GeoDeque source(new GeoValue());
    source.add(new GeoValue(std::int32_t(1)));
    const std::string bytes = source.getStream();
    // The cast is needed to choose the one-class constructor, as a bare nullptr would fit both
    // pointer overloads.
    GeoDeque empty(static_cast<GeoStream*>(nullptr));
    std::stringstream buffer(bytes, std::ios::in | std::ios::out | std::ios::binary);
    empty.serialize(&buffer, true, false);
    // The stored count is 1, but without a prototype no element can be made, so the failure is
    // reported through the stream's state and the deque stays empty.
    EXPECT_TRUE(buffer.fail());
    EXPECT_EQ(empty.size(), 0);
}
