#pragma once
// The single-instance hand-over between two starts of the program over a
// local socket. The first instance listens; a second start finds it
// (connecting succeeds), sends it the start-up requests of its own command
// line and ends; the first instance calls back with the requests received.
//
// The socket is named after the main window's class, the OS user and the
// display ("TMapWindow-<uid>-<display>") and lies in the user's runtime
// folder when there is one: one instance per user and display, so a start on
// another display or graphical login never hands over to a window nobody
// there can see. It is created for its owner only, and both ends check the peer's user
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

    // ServerNameFor this user and this process's display, with the runtime
    // folder in front when there is one.
    static std::string DefaultServerName();
    // "TMapWindow-<uid>-<display>" ("TMapWindow-<uid>" without a display).
    // The display is cut to a safe file name: every character but ASCII
    // letters, digits, ".", "_" and "-" becomes "_", and it is cut to
    // MAX_DISPLAY_PART characters, so any environment gives a valid socket
    // name inside the runtime folder.
    static std::string ServerNameFor(unsigned uid, const std::string& display);
    // The display the windows of a process go to: the X display (without its
    // screen number) on "xcb", the Wayland display on "wayland…", else the
    // platform's own name ("offscreen", "vnc"...). Without a platform (no GUI
    // application yet) what the session offers, Wayland first.
    static std::string DisplayName(const std::string& platform, const std::string& x11Display,
                                   const std::string& waylandDisplay);
    static constexpr size_t MAX_DISPLAY_PART = 64;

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
