// SPDX-License-Identifier: GPL-3.0-or-later
#include "domain/framework/GeoObject.h"
#include "domain/framework/GeoObjectManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <sstream>
#include <thread>
#include <vector>

#include <unistd.h>

namespace {

// Smallest concrete GeoObject: it adds no state of its own, so what the tests see is the behaviour
// of the base class. The cloning test relies on getting a Plain back.
class Plain : public GeoObject {
public:
    GeoStream* createInstance() const override { return new Plain(); }
};

// Records the events it receives; can remove itself or another listener.
class Listener : public GeoObject {
public:
    std::vector<std::int32_t> codes;
    GeoEventProducer* seen = nullptr;
    // The removal in receiveEvent takes place when both pointers are set; leaving them null gives
    // a pure recorder.
    GeoEventProducer* removeFrom = nullptr;
    GeoObject* removeOther = nullptr;

    GeoStream* createInstance() const override { return new Listener(); }
    void receiveEvent(std::int32_t code, GeoEventProducer* producer, GeoEvent*) override
    {
        // The code is stored before the removal, so a listener that removes another still counts
        // as called.
        codes.push_back(code);
        seen = producer;
        // This runs inside the producer's sendEvent, so the listener set changes while the event
        // is still being delivered.
        if (removeFrom && removeOther)
            removeFrom->removeEventListener(removeOther);
    }
};

// The using-declaration makes sendEvent public here, so that a test can fire events from outside
// the class.
class Sender : public Plain {
public:
    using GeoEventProducer::sendEvent;
};

std::string written(GeoStream& object, bool framed = false)
{
    // Binary mode keeps newline bytes untranslated, which the byte-for-byte comparisons need. In
    // the call below, false selects writing; the framed round trip passes true to read.
    std::stringstream buffer(std::ios::in | std::ios::out | std::ios::binary);
    object.serialize(&buffer, false, framed);
    return buffer.str();
}

} // namespace

TEST(GeoObject, idsRestartAtOneWhenEveryObjectIsGone)
{
    // Numbering restarts when the process-wide count of live objects falls to zero. An object left
    // alive elsewhere would shift the ids expected here, so the test is skipped rather than
    // failed.
    if (GeoObjectManager::liveCount() != 0)
        GTEST_SKIP() << "other framework objects are alive";
    {
        Plain first;
        Plain second;
        EXPECT_EQ(first.getId(), 1);
        EXPECT_EQ(second.getId(), 2);
        {
            // Copying draws a fresh number, 3 after 1 and 2, and adds to the live count until the
            // inner scope ends.
            Plain copy(first);
            EXPECT_EQ(copy.getId(), 3);
            EXPECT_EQ(GeoObjectManager::liveCount(), 3);
        }
        EXPECT_EQ(GeoObjectManager::liveCount(), 2);
    }
    EXPECT_EQ(GeoObjectManager::liveCount(), 0);
    // The numbers 1 to 3 have been handed out, yet the next object gets 1 again because the count
    // reached zero in between. Ids are therefore unique among objects living together, not over
    // the whole run.
    Plain again;
    EXPECT_EQ(again.getId(), 1);
}

TEST(GeoObject, copyKeepsItsOwnIdAndAssignmentTakesTheOther)
{
    Plain source;
    source.setName("ore body");
    source.setType(GEO_TYPE_ENVELOPES_SET);
    source.setVersion(2.5);
    source.setSerialMode(GEO_SERIAL_TEXT);
    source.setProgressTitle("Kriging");
    source.setProgressValue(400);

    Plain copy(source);
    EXPECT_NE(copy.getId(), source.getId());
    EXPECT_STREQ(copy.getName(), "ore body");
    EXPECT_EQ(copy.getType(), GEO_TYPE_ENVELOPES_SET);
    EXPECT_EQ(copy.getVersion(), 2.5);
    EXPECT_EQ(copy.getSerialMode(), GEO_SERIAL_TEXT);
    EXPECT_EQ(copy.getProgressTitle(), "Kriging");
    EXPECT_EQ(copy.getProgressValue(), 400);

    Plain assigned;
    // Assignment, unlike copy construction, takes the id as well, so two live objects now share
    // one id.
    assigned = source;
    EXPECT_EQ(assigned.getId(), source.getId());
    EXPECT_STREQ(assigned.getName(), "ore body");
}

TEST(GeoObject, storedFormInEveryMode)
{
    Plain object;
    object.setName("pit");
    object.setType(7);
    object.setVersion(1.5);
    const std::int32_t id = object.getId();

    object.setSerialMode(GEO_SERIAL_TEXT);
    // Text form: the mode letter on its own line, an asterisk, then id, type and version separated
    // by blanks, and the name up to the newline. With id 12 this would be "B\n*12 7 1.5 pit\n".
    EXPECT_EQ(written(object), "B\n*" + std::to_string(id) + " 7 1.5 pit\n");

    object.setSerialMode(GEO_SERIAL_TAGGED);
    // In tagged form the mode letter C has an element of its own, and each value stands on a
    // separate line between its tags.
    EXPECT_EQ(written(object), "<GeoObject>\n<serializeMode>\nC\n</serializeMode>\n<geoId>\n"
                                   + std::to_string(id)
                                   + "\n</geoId>\n<geoType>\n7\n</geoType>\n<geoVersion>\n1.5\n"
                                     "</geoVersion>\n<geoName>\npit\n</geoName>\n</GeoObject>\n");

    object.setSerialMode(GEO_SERIAL_BINARY);
    std::string binary = "A\n*";
    // Id and version are copied from memory in the byte order of the machine, while the type below
    // is spelled out with its low byte first. The expected string therefore assumes a
    // little-endian machine.
    binary.append(reinterpret_cast<const char*>(&id), 4);
    // The length 4 is needed: without it the string would end at the first zero byte and lose
    // three bytes of the type.
    binary.append("\x07\x00\x00\x00", 4);
    const double version = 1.5;
    binary.append(reinterpret_cast<const char*>(&version), 8);
    binary.append("pit\n");
    EXPECT_EQ(written(object), binary);
}

TEST(GeoObject, readingTakesTheStoredModeIdTypeVersionAndName)
{
    Plain reader;
    EXPECT_EQ(reader.getSerialMode(), GEO_SERIAL_BINARY);
    // The reader starts in binary mode, and the letter B switches it to text before the rest is
    // parsed: id 42, type 3, version 2. The name runs to the newline, so its blank is kept.
    reader.setStream("B\n*42 3 2 stored name\n");
    EXPECT_EQ(reader.getSerialMode(), GEO_SERIAL_TEXT);
    EXPECT_EQ(reader.getId(), 42);
    EXPECT_EQ(reader.getType(), 3);
    EXPECT_EQ(reader.getVersion(), 2.0);
    EXPECT_STREQ(reader.getName(), "stored name");

    // A bad mode letter leaves the mode alone.
    Plain other;
    other.setStream("?");
    EXPECT_EQ(other.getSerialMode(), GEO_SERIAL_BINARY);
}

TEST(GeoObject, framedRoundTripInEveryMode)
{
    for (int mode : {0, 1, 2}) {
        Plain source;
        // A newline also ends the stored name, so one inside the name shows whether writer and
        // reader protect it; an unprotected name would come back as "a".
        source.setName("a\nb");
        source.setVersion(3.25);
        source.setSerialMode(mode);
        std::stringstream buffer(std::ios::in | std::ios::out | std::ios::binary);
        source.serialize(&buffer, false, true);
        Plain target;
        target.setSerialMode(mode);
        buffer.seekg(0);
        target.serialize(&buffer, true, true);
        EXPECT_EQ(target.getId(), source.getId()) << mode;
        EXPECT_STREQ(target.getName(), "a\nb") << mode;
        EXPECT_EQ(target.getVersion(), 3.25) << mode;
    }
}

TEST(GeoObject, cloneGetsItsOwnIdAndEqualsIgnoresIds)
{
    Plain source;
    source.setName("s");
    source.setSerialMode(GEO_SERIAL_TAGGED);
    std::unique_ptr<GeoStream> clone(source.clone());
    auto* copy = dynamic_cast<Plain*>(clone.get());
    ASSERT_NE(copy, nullptr);
    // The clone is a separate live object and needs its own number, although the rest of its
    // content is taken over.
    EXPECT_NE(copy->getId(), source.getId());
    EXPECT_STREQ(copy->getName(), "s");
    // Cloning leaves both objects in binary mode, even though the source was set to tagged before.
    // A caller that needs another mode has to set it again after clone().
    EXPECT_EQ(copy->getSerialMode(), GEO_SERIAL_BINARY);
    EXPECT_EQ(source.getSerialMode(), GEO_SERIAL_BINARY);

    EXPECT_TRUE(source.equals(*copy));
    // The same object seen through its base type has to compare the same way.
    const GeoStream& asStream = *copy;
    EXPECT_TRUE(source.equals(asStream));
    copy->setName("t");
    EXPECT_FALSE(source.equals(*copy));
    // The comparison must leave the id of the object it is called on as it was, also when the two
    // differ.
    const std::int32_t id = source.getId();
    source.equals(*copy);
    EXPECT_EQ(source.getId(), id);
}

TEST(GeoObject, resetClearsNameTypeVersionAndLinks)
{
    Sender producer;
    Plain object;
    object.setName("x");
    object.setType(5);
    object.setVersion(1.0);
    producer.addEventListener(&object);
    object.reset();
    EXPECT_STREQ(object.getName(), "");
    EXPECT_EQ(object.getType(), 0);
    EXPECT_EQ(object.getVersion(), 0.0);
    // reset cuts the link from both ends: the producer no longer counts the object, so later
    // events will not reach it.
    EXPECT_EQ(producer.listenerCount(), 0u);
}

TEST(GeoObject, progressTextsAreCutTo99Characters)
{
    Plain object;
    object.setProgressTitle(std::string(150, 't'));
    object.setProgressText("step 1");
    EXPECT_EQ(object.getProgressTitle(), std::string(99, 't'));
    EXPECT_EQ(object.getProgressText(), "step 1");
    object.setProgressText("");
    // An empty text replaces "step 1" rather than being ignored.
    EXPECT_EQ(object.getProgressText(), "");
}

// Both sides spin on the accessors with nothing in between. A field that is
// not atomic may be kept in a register and never show the other thread's
// write: the child then spins until the alarm ends it.
TEST(GeoObject, progressBlockIsSharedWithAnotherThread)
{
    // The body runs in a child process, so a hang or crash there fails this one test and leaves
    // the others running. Exit code 0 is success.
    EXPECT_EXIT(
        {
            ::alarm(30);
            Plain object;
            std::thread window([&] {
                // The two loops depend on each other: the main thread writes 0, 1, 2 and so on,
                // held at 1000; this thread waits until it sees 500 or more and then raises the
                // break flag, which ends the writing loop. Exit code 3 would mean the flag arrived
                // with the value still below 500.
                while (object.getProgressValue() < 500) {
                }
                object.setBreakFlag(true);
            });
            std::int32_t step = 0;
            while (!object.getBreakFlag())
                object.setProgressValue(std::min<std::int32_t>(1000, step++));
            window.join();
            std::exit(object.getProgressValue() >= 500 ? 0 : 3);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST(GeoEventProducer, listenersReceiveEventsOnceUntilTheyGo)
{
    Sender producer;
    producer.sendEvent(GEO_EVENT_CHANGED); // no listeners: nothing happens
    Listener a;
    {
        // The inner scope makes b die while the producer still lives, which exercises the clean-up
        // from the listener's side.
        Listener b;
        producer.addEventListener(&a);
        // Adding the same listener twice registers it once; the single code expected in a.codes
        // below proves it.
        producer.addEventListener(&a);
        producer.addEventListener(&b);
        producer.sendEvent(GEO_EVENT_MOVED);
        EXPECT_EQ(a.codes, std::vector<std::int32_t>{GEO_EVENT_MOVED});
        EXPECT_EQ(b.codes, std::vector<std::int32_t>{GEO_EVENT_MOVED});
        EXPECT_EQ(a.seen, &producer);
    }
    // b's destructor took it out of the producer's listeners.
    EXPECT_EQ(producer.listenerCount(), 1u);
    producer.sendEvent(GEO_EVENT_CHANGED);
    EXPECT_EQ(a.codes.size(), 2u);

    producer.removeEventListener(&a);
    producer.sendEvent(GEO_EVENT_CHANGED);
    // The count stays at 2, so the event sent after the removal did not arrive.
    EXPECT_EQ(a.codes.size(), 2u);
}

// The producer's memory is overwritten once it is gone: a link to it that the
// listener kept would be followed into that garbage when the listener
// unregisters, and the child would crash instead of ending normally.
TEST(GeoEventProducer, producerDestroyedBeforeItsListener)
{
    // The producer is built in a plain buffer so that its destructor can be run by hand and the
    // bytes overwritten while the listener is still alive. Exit code 2 means that a copied
    // producer took over the listeners, which it must not. std::exit does not destroy local
    // objects, so the listener's clean-up has to be called explicitly.
    EXPECT_EXIT(
        {
            Listener listener;
            alignas(Sender) unsigned char storage[sizeof(Sender)];
            auto* producer = new (storage) Sender();
            producer->addEventListener(&listener);
            {
                Sender copy(*producer);
                if (copy.listenerCount() != 0)
                    std::exit(2);
            }
            producer->~Sender();
            std::memset(storage, 0xA5, sizeof storage);
            listener.unregisterAllEventProducer();
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST(GeoEventProducer, listenerRemovedDuringAnEventIsNotCalled)
{
    Sender producer;
    Listener first;
    Listener second;
    producer.addEventListener(&first);
    producer.addEventListener(&second);
    // Whichever is called first removes the other.
    first.removeFrom = &producer;
    first.removeOther = &second;
    second.removeFrom = &producer;
    second.removeOther = &first;
    producer.sendEvent(GEO_EVENT_CHANGED);
    // The sum avoids relying on the order of delivery: if first is called it removes second,
    // giving 1 + 0, and the other way round gives 0 + 1. A total of 2 would mean that a removed
    // listener was still called.
    EXPECT_EQ(first.codes.size() + second.codes.size(), 1u);
}
