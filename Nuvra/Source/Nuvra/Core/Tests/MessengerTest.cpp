/*
 * Checks how messengers deliver messages to connected receivers, above all when the connections or
 * the objects themselves change in the middle of a delivery. Test messengers append a line to one
 * shared log on each receipt and may then run a reaction that connects, disconnects, destroys,
 * sends again or throws. The order of log lines therefore shows who was reached and when.
 * Messengers are connected by raw pointer while the tests own them through unique_ptr, so
 * destruction has to undo the links on both sides.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "Nuvra/Core/Messenger.h"

namespace nuvra::core {
namespace {

using Log = std::vector<std::string>;

// Writes "<own name> <message name>" to a shared log for every message, then
// runs an optional reaction.
class RecordingMessenger : public Messenger {
public:
    RecordingMessenger(const std::string& name, Log& log) : name(name), log(log) {}

    // Logging and storing come before the reaction, so a receipt is recorded even if the reaction
    // throws. The reaction must stay last: it may destroy this object, after which no member can
    // be read.
    void receive(const Message& message) override {
        log.push_back(name + " " + message.getName());
        received.push_back(message);
        if (reaction) {
            reaction(message);
        }
    }

    std::string name;
    // Held by reference: the log has to outlive the messenger. In the tests it belongs to the
    // fixture, which is destroyed after the test body's local messengers.
    Log& log;
    std::vector<Message> received;
    std::function<void(const Message&)> reaction;
};

class MessengerTest : public ::testing::Test {
protected:
    std::unique_ptr<RecordingMessenger> make(const std::string& name) {
        return std::make_unique<RecordingMessenger>(name, log);
    }

    Log log;
};

TEST_F(MessengerTest, DeliversInConnectionOrderOncePerReceiver) {
    auto sender = make("sender");
    auto first = make("first");
    auto second = make("second");
    sender->connect(second.get());
    sender->connect(first.get());
    // The repeated connect neither adds a second delivery nor moves second behind first.
    sender->connect(second.get());
    sender->send("Clicked");
    EXPECT_EQ(log, (Log{"second Clicked", "first Clicked"}));

    // This reference is used only before the next send, whose push_back may move the stored
    // messages.
    const Message& message = first->received.at(0);
    EXPECT_EQ(message.getSender(), sender.get());
    // A plain send fills in the sender itself and leaves receiver and data null.
    EXPECT_EQ(message.getReceiver(), nullptr);
    EXPECT_EQ(message.getData(), nullptr);

    log.clear();
    sender->disconnect(second.get());
    // Disconnecting twice, or disconnecting a messenger that was never connected, must leave the
    // link to first untouched.
    sender->disconnect(second.get());
    auto stranger = make("stranger");
    sender->disconnect(stranger.get());
    sender->send("Scrolled");
    EXPECT_EQ(log, (Log{"first Scrolled"}));
}

TEST_F(MessengerTest, MessagesCarryAllFourFieldsAndCompareNamesExactly) {
    auto sender = make("sender");
    auto receiver = make("receiver");
    auto addressee = make("addressee");
    int payload = 7;
    sender->connect(receiver.get());
    // The sender field is given explicitly here and overrides the messenger that does the sending.
    // Delivery goes to the connected receiver; the addressee is merely carried along and logs
    // nothing.
    sender->send("Selected", addressee.get(), addressee.get(), &payload);

    Message copy = receiver->received.at(0);
    EXPECT_EQ(copy.getName(), "Selected");
    EXPECT_EQ(copy.getSender(), addressee.get());
    EXPECT_EQ(copy.getReceiver(), addressee.get());
    EXPECT_EQ(copy.getData(), &payload);
    EXPECT_TRUE(Message("clicked", nullptr, nullptr, nullptr).is("clicked"));
    EXPECT_FALSE(Message("Clicked", nullptr, nullptr, nullptr).is("clicked"));
    EXPECT_FALSE(Message("Clicked", nullptr, nullptr, nullptr).is("Clicked "));
}

TEST_F(MessengerTest, PassingAMessageOnKeepsItsFirstSender) {
    auto control = make("control");
    auto form = make("form");
    auto panel = make("panel");
    control->connect(form.get());
    form->connect(panel.get());
    // Sends the received message object itself rather than its name, so panel sees control as the
    // sender and not form.
    form->reaction = [&](const Message& message) { form->send(message); };
    control->send("Checked");
    EXPECT_EQ(log, (Log{"form Checked", "panel Checked"}));
    EXPECT_EQ(panel->received.at(0).getSender(), control.get());
}

TEST_F(MessengerTest, ReceiverConnectedDuringDeliveryGetsTheSameMessage) {
    auto sender = make("sender");
    auto first = make("first");
    auto late = make("late");
    sender->connect(first.get());
    // Appends to the receiver list while it is being walked. A delivery that worked on a copy
    // taken at the start would miss late.
    first->reaction = [&](const Message&) { sender->connect(late.get()); };
    sender->send("Clicked");
    EXPECT_EQ(log, (Log{"first Clicked", "late Clicked"}));
}

TEST_F(MessengerTest, ReceiversRemovedDuringDeliveryLeaveTheRestIntact) {
    const struct {
        const char* name;
        bool destroy;
    } cases[] = {{"disconnects itself", false}, {"destroys itself", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The log lives as long as the fixture, so lines from the previous case have to go first.
        log.clear();
        auto sender = make("sender");
        auto before = make("before");
        auto leaving = make("leaving");
        auto after = make("after");
        for (RecordingMessenger* receiver : {before.get(), leaving.get(), after.get()}) {
            sender->connect(receiver);
        }
        leaving->reaction = [&, destroy = c.destroy](const Message&) {
            if (destroy) {
                // Destroys the messenger whose receive is still running, together with this
                // reaction, so nothing captured may be used after it.
                leaving.reset();
            } else {
                sender->disconnect(leaving.get());
            }
        };
        // The first send shows that after is not skipped when its predecessor vanishes; the second
        // shows that the removal lasts.
        sender->send("Clicked");
        sender->send("Hovered");
        EXPECT_EQ(log, (Log{"before Clicked", "leaving Clicked", "after Clicked", "before Hovered",
                            "after Hovered"}));
    }
}

TEST_F(MessengerTest, ReceiverMayRemoveALaterReceiver) {
    auto sender = make("sender");
    auto first = make("first");
    auto second = make("second");
    auto third = make("third");
    for (RecordingMessenger* receiver : {first.get(), second.get(), third.get()}) {
        sender->connect(receiver);
    }
    // second is destroyed before its turn. The delivery must not follow the old pointer, nor lose
    // third.
    first->reaction = [&](const Message&) { second.reset(); };
    sender->send("Clicked");
    EXPECT_EQ(log, (Log{"first Clicked", "third Clicked"}));
}

TEST_F(MessengerTest, SenderDestroyedByItsReceiverEndsTheDelivery) {
    auto sender = make("sender");
    auto closing = make("closing");
    auto after = make("after");
    sender->connect(closing.get());
    sender->connect(after.get());
    closing->reaction = [&](const Message& message) {
        // Also from a send nested in the delivery: the outer one learns it too.
        if (message.is("Clicked")) {
            // The nested delivery reaches closing again, now with "Closing", and that destroys the
            // sender while two sends are still running on it.
            sender->send("Closing");
        } else {
            sender.reset();
        }
    };
    Messenger* raw = sender.get();
    // False tells the caller that the sender died during the call. raw dangles from here on and
    // must not be used again.
    EXPECT_FALSE(raw->send("Clicked"));
    EXPECT_EQ(log, (Log{"closing Clicked", "closing Closing"}));
    // Both former receivers were unlinked and can go.
    closing.reset();
    // after received neither message, because both deliveries ended with the sender.
    after.reset();
}

TEST_F(MessengerTest, NestedSendsFromInsideADelivery) {
    auto sender = make("sender");
    auto echo = make("echo");
    auto leaving = make("leaving");
    auto last = make("last");
    for (RecordingMessenger* receiver : {echo.get(), leaving.get(), last.get()}) {
        sender->connect(receiver);
    }
    echo->reaction = [&](const Message& message) {
        // Without this test the echo would answer its own "Echo" and recurse without end.
        if (message.is("Clicked")) {
            sender->send("Echo");
        }
    };
    leaving->reaction = [&](const Message&) { sender->disconnect(leaving.get()); };
    EXPECT_TRUE(sender->send("Clicked"));
    // The nested "Echo" runs to its end before "Clicked" moves on. leaving disconnects while
    // handling "Echo", so the outer delivery then passes straight to last.
    EXPECT_EQ(log, (Log{"echo Clicked", "echo Echo", "leaving Echo", "last Echo", "last Clicked"}));
}

TEST_F(MessengerTest, DestroyingEitherSideUnlinksBoth) {
    auto sender = make("sender");
    auto receiver = make("receiver");
    auto other = make("other");
    sender->connect(receiver.get());
    sender->connect(other.get());
    // Makes receiver a sender too, so destroying it has to remove links in both directions.
    receiver->connect(other.get());
    receiver.reset();
    sender->send("Clicked");
    EXPECT_EQ(log, (Log{"other Clicked"}));

    // The receivers of a destroyed sender no longer point back at it.
    sender.reset();
    other.reset();

    auto self = make("self");
    // A messenger connected to itself is on both sides of one link, which its destruction has to
    // undo without tripping over itself.
    self->connect(self.get());
    self->send("Looped");
    EXPECT_EQ(log.back(), "self Looped");
    self.reset();
}

TEST_F(MessengerTest, ExceptionFromAReceiverStopsTheDeliveryAndReachesTheCaller) {
    auto sender = make("sender");
    auto throwing = make("throwing");
    auto second = make("second");
    sender->connect(throwing.get());
    sender->connect(second.get());
    throwing->reaction = [&](const Message& message) {
        // Disconnects before throwing, so the removal is still under way in the delivery when the
        // exception leaves it.
        sender->disconnect(throwing.get());
        if (message.is("Clicked")) {
            throw std::runtime_error("refused");
        }
    };
    EXPECT_THROW(sender->send("Clicked"), std::runtime_error);
    EXPECT_EQ(log, (Log{"throwing Clicked"}));

    // The messenger is whole again afterwards, the removal made while it threw included.
    sender->send("Hovered");
    // Had the removal been lost, "throwing Hovered" would appear as well, since the reaction
    // throws for "Clicked" alone.
    EXPECT_EQ(log, (Log{"throwing Clicked", "second Hovered"}));
}

}  // namespace
}  // namespace nuvra::core
