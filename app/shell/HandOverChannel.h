#pragma once
// The single-instance hand-over between two starts of the program over a
// local socket. The first instance listens; a second start finds it
// (connecting succeeds), sends it the start-up requests of its own command
// line and ends; the first instance calls back with the requests received.
//
// The socket is named after the main window's class and the OS user
// ("TMapWindow-<uid>") and lies in the user's runtime folder when there is
// one. It is created for its owner only, and both ends check the peer's user
// id, so the requests never cross between users. A socket file left behind
// by a crashed instance counts as no running instance and is replaced.
//
// The requests travel inside the message: the receiving instance never
// reads a hand-over file that another folder's program may have left.

#include "app/shell/StartupRequests.h"

#include <functional>
#include <memory>
#include <string>

class QLocalServer;
class QLocalSocket;

class HandOverChannel {
public:
    using Receiver = std::function<void(const StartupRequests&)>;

    // `serverName` empty: the program's own name (DefaultServerName()).
    explicit HandOverChannel(std::string serverName = {});
    ~HandOverChannel();
    HandOverChannel(const HandOverChannel&) = delete;
    HandOverChannel& operator=(const HandOverChannel&) = delete;

    // "TMapWindow-<uid>", with the runtime folder in front when there is one.
    static std::string DefaultServerName();

    // Sending side. True when an instance of the same user listens.
    bool FindRunningInstance(int timeoutMs = 1000) const;
    // True when the running instance took the requests.
    bool SendRequests(const StartupRequests& requests, int timeoutMs = 3000) const;

    // Receiving side: listens until destroyed; `receiver` runs on the GUI
    // thread for every accepted message. False when the name is held by a
    // live instance or cannot be had.
    bool Listen(Receiver receiver);
    bool Listening() const;
    const std::string& ServerName() const { return FServerName; }

    // The message form of the requests and back; Decode gives false for
    // anything that is not a whole message.
    static std::string EncodeMessage(const StartupRequests& requests);
    static bool DecodeMessage(const std::string& bytes, StartupRequests& requests);

private:
    void AcceptPending();
    void ReadFrom(QLocalSocket* socket);

    std::string FServerName;
    Receiver FReceiver;
    std::unique_ptr<QLocalServer> FServer;
};
