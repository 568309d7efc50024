#pragma once

#include <atomic>
#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/thread/condition_variable.hpp>
#include <boost/thread/recursive_mutex.hpp>
#include <boost/thread/thread.hpp>
#include <boost/unordered_set.hpp>
#include <chrono>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Nuvra/Core/Packet.h"
#include "Nuvra/Network/Connection.h"
#include "Nuvra/Network/NetworkMessage.h"
#include "Nuvra/Network/ReceivedMessages.h"
#include "Nuvra/Network/WriteBuffer.h"

namespace nuvra::network {

// The base of every TCP endpoint: a table of connections under unsigned
// identifiers, one network thread that reads every socket and finishes the
// writes, each connection's unsent frames in order, and one receive queue
// that the main thread polls. Each connection is pinged every PING_INTERVAL and dropped when its
// pong is PING_TIMEOUT overdue. Derived classes make the connections and
// supply the body of the network thread.
//
// A derived class puts each new connection into its slot under the mutex,
// starts the thread with startNetworkThread (its body calls runIOService),
// calls startConnection once the connection is up or queueConnectionLost when
// setting it up failed, and calls quit in its destructor.
class TCPCommunicator {
public:
    using Connection = network::Connection;
    using WriteBuffer = network::WriteBuffer;

    // Every connection when sending, any sender when receiving, none found.
    static constexpr unsigned int ANY_CONNECTION = 0xFFFFFFFF;
    static constexpr unsigned int PING_INTERVAL = 10000;
    static constexpr unsigned int PING_TIMEOUT = 20000;
    // The bytes that may wait to be written to one connection, which is
    // what its queue holds. A peer that stops reading while it still answers
    // the keep-alive, or that keeps sending pings, would otherwise make the
    // queue grow without end; far above any batch of real frames, a
    // connection beyond it is closed and reported lost.
    static constexpr std::size_t MAXIMUM_UNSENT_BYTES = 16 * 1024 * 1024;
    // What the received messages of one connection may hold before it is read
    // no further: a peer sending faster than the game takes its messages
    // then waits, as TCP makes it, instead of filling the memory. Reading
    // goes on once the game has taken half of them.
    static constexpr std::size_t MAXIMUM_QUEUED_BYTES = 1024 * 1024;

    TCPCommunicator();
    // Destroys the members only: the derived class has called quit.
    virtual ~TCPCommunicator();

    TCPCommunicator(const TCPCommunicator&) = delete;
    TCPCommunicator& operator=(const TCPCommunicator&) = delete;

    // Queues a message for one connection or, with ANY_CONNECTION, for every
    // connected one, behind what it has unsent. Messages for connections that are missing, not yet up or
    // lost are dropped without a report.
    void sendMessage(unsigned short type, const core::Packet& data, unsigned int connectionID);
    void sendMessage(const NetworkMessage& message);
    // Sends to the connection whose peer is that host and port.
    void sendMessage(unsigned short type, const core::Packet& data, const std::string& host,
                     unsigned short port);
    // The oldest queued message of that sender (ANY_CONNECTION: of any); the
    // empty message, type 0, when there is none.
    NetworkMessage receiveMessage(unsigned int senderID);
    // Closes and removes a connection, -1 every connection, with its queued
    // messages and writes; queues no message.
    void disconnect(int connectionID);
    // Removes a connection from the table at once, with its queued messages,
    // but closes it only once the writes queued for it have been made, so
    // that a last word reaches the peer without anybody waiting for it. A
    // peer that stops reading is closed at its keep-alive deadline.
    void disconnectAfterWrites(unsigned int connectionID);
    void changeConnectionID(unsigned int oldID, unsigned int newID);
    // Waits until every queued message has been written or dropped, at most
    // the keep-alive time: a peer that stops reading must not hold the
    // caller. Never call it on the network thread or with the mutex held.
    void flush();
    unsigned short getRemotePort(unsigned int connectionID);
    unsigned short getLocalPort(unsigned int connectionID);
    std::string getRemoteHost(unsigned int connectionID);
    // Closes every connection, empties both queues and joins the thread.
    void quit();
    void setAutoDisconnect(bool value);
    bool getAutoDisconnect() const;
    bool isAnyConnected();

protected:
    virtual void networkThreadMain() = 0;

    // Reports a connection lost; the caller holds the mutex.
    void queueConnectionLost(Connection* connection);
    // Completion of a read of what the socket held: every whole frame read
    // so far is handed on, then the next read starts. Called with a success
    // code on a connection that has read nothing yet, it starts the reading.
    void handleRead(const boost::system::error_code& error, unsigned int slot, Connection* connection);
    void handlePingDeadline(const boost::system::error_code& error);
    void handlePingTimeoutDeadline(const boost::system::error_code& error, Connection* connection);
    unsigned int findConnection(const std::string& host, unsigned short port);
    void cleanup();
    unsigned int findSlot(Connection* connection);

    // Marks a connection up: queues its Connected message, arms its keep-alive
    // deadline and starts reading. The caller holds the mutex.
    void startConnection(Connection* connection);
    // Readies the I/O service (reset, ping timer, work guard) and starts the
    // thread on networkThreadMain. The caller holds the mutex and handles
    // boost::thread_resource_error.
    void startNetworkThread();
    // Runs the I/O service until it is stopped; an exception that escapes goes
    // to the exception manager.
    void runIOService();
    void armPingTimeoutDeadline(Connection* connection);
    // Shortens the keep-alive times; only tests have a reason to.
    void setPingTimes(std::chrono::milliseconds interval, std::chrono::milliseconds timeout);

    // Wraps a completion bound to a connection: it runs under the mutex and
    // is handed nullptr when the connection has been removed meanwhile. Each
    // wrapper must be handed to exactly one asynchronous operation.
    template <class Handler>
    auto bindToConnection(Connection* connection, Handler handler) {
        ++connection->pendingCompletions;
        return [this, connection, alive = connection->watch(), handler](auto&&... arguments) {
            boost::lock_guard<boost::recursive_mutex> lock(mutex);
            handler(alive.expired() ? nullptr : connection, arguments...);
            finishCompletion(connection);
        };
    }

    boost::asio::io_context ioService;
    // Connections with bytes unsent.
    unsigned int pendingWrites = 0;
    std::atomic<bool> autoDisconnect{true};
    std::vector<Connection*> connections;
    // Lost connections whose messages have not all been taken.
    boost::unordered_set<unsigned int> closingConnections;
    boost::condition_variable_any writesFinished;
    ReceivedMessages receivedMessages;
    boost::recursive_mutex mutex;
    boost::thread networkThread;
    boost::asio::steady_timer pingTimer;
    std::unique_ptr<boost::asio::executor_work_guard<boost::asio::io_context::executor_type>> work;

private:
    // The connected connections a message for that identifier goes to.
    std::vector<Connection*> findTargets(unsigned int connectionID);
    Connection* findInTable(unsigned int connectionID);
    // The slot the connection sits in now (it may have been moved), or
    // ANY_CONNECTION when it is gone.
    unsigned int locate(unsigned int slot, Connection* connection);
    // Starts the next read; its completion has been counted. It runs on the
    // network thread, with or without the mutex.
    void readMore(unsigned int slot, Connection* connection);
    // Hands on the frames of a finished read and reports a failed one; true
    // when reading goes on. Slot becomes where the connection is now. The
    // caller holds the mutex.
    bool handleFrames(const boost::system::error_code& error, unsigned int& slot, Connection* connection,
                      ReceivedMessages::Frames& frames);
    // The last message of a lost connection has been taken: it is
    // disconnected when that is automatic.
    void disconnectLost(unsigned int senderID);
    // Reads the sender's paused connection again: the game has taken enough
    // of what held its reading.
    void resumeReading(unsigned int senderID);
    // Queues the game's messages of the frames of a read in one step,
    // answers its pings, takes its pongs and drops a peer's transport notices.
    void dispatchAll(ReceivedMessages::Frames& frames, Connection* connection);
    // Writes a pong for each of so many pings, straight to the connection.
    void answerPings(Connection* connection, std::size_t count);
    // Copies a frame into a connection's bytes and starts writing them, or
    // drops the connection when the frame would take it beyond
    // MAXIMUM_UNSENT_BYTES.
    void enqueue(Connection* connection, const std::string& frame);
    // Copies the frame behind the connection's unsent bytes, which a flush
    // then waits for.
    void hold(Connection* connection, const std::string& frame);
    // The connection has nothing unsent any more.
    void settle(Connection* connection);
    // Shuts the connection down and reports it lost, giving up the bytes
    // that are not being written.
    void dropOverfullConnection(Connection* connection);
    void startWrite(Connection* connection);
    void finishWrite(Connection* connection, const boost::system::error_code& error, std::size_t written);
    void signalIfNoWrites();
    void armPingTimer();
    // Shuts the socket down; unless the connection is lost already.
    void closeSocket(unsigned int slot, Connection* connection);
    // Retires a connection removed from the table; it is freed at once
    // when no completion is bound to it any more, else by the last one.
    void deleteConnection(Connection* connection);
    void finishCompletion(Connection* connection);
    void closeAndDelete(Connection* connection);
    void closeSocketOf(Connection* connection);
    // Writes what a connection removed by disconnectAfterWrites still has
    // queued, or closes it once there is nothing left.
    void drain(Connection* connection);
    void closeDrained(Connection* connection);
    bool isAnyOtherSlotTaken(unsigned int slot) const;

    // Out of the table, writing their last messages.
    std::vector<Connection*> drainingConnections;
    // Removed connections that completions still refer to.
    std::vector<std::unique_ptr<Connection>> retiredConnections;
    std::chrono::milliseconds pingInterval{PING_INTERVAL};
    std::chrono::milliseconds pingTimeout{PING_TIMEOUT};
};

}  // namespace nuvra::network
