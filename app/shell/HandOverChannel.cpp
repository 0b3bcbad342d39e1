#include "app/shell/HandOverChannel.h"

#include <QByteArray>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTimer>

#include <cstdint>
#include <sys/socket.h>
#include <sys/types.h>
#include <unistd.h>

namespace {

// A message is the magic, a 32-bit little-endian payload size and the
// payload: the eight values of the hand-over file in its order, each a
// 32-bit little-endian byte count and UTF-8 bytes. The running instance
// answers a whole message with one ACK byte before it carries it out.
constexpr char MAGIC[] = "VORLANHO";
constexpr size_t MAGIC_SIZE = sizeof(MAGIC) - 1;
constexpr size_t HEADER_SIZE = MAGIC_SIZE + 4;
// Eight names and values from a command line; anything bigger is not ours.
constexpr uint32_t MAX_PAYLOAD = 256 * 1024;
constexpr char ACK = '\x06';
// A peer that connects and then sends nothing whole within this time is
// dropped, so a stuck sender cannot hold sockets open.
constexpr int RECEIVE_TIMEOUT_MS = 5000;

void PutU32(std::string& out, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(char((v >> (8 * i)) & 0xFF));
}

uint32_t GetU32(const std::string& in, size_t pos)
{
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i)
        v |= uint32_t(uint8_t(in[pos + size_t(i)])) << (8 * i);
    return v;
}

void PutField(std::string& out, const std::string& value)
{
    PutU32(out, uint32_t(value.size()));
    out += value;
}

const char* FlagText(bool flag)
{
    return flag ? "TRUE" : "FALSE";
}

// The user id of the process at the other end of a connected local socket;
// the kernel fills it in, so the peer cannot claim another.
bool PeerIsSameUser(qintptr descriptor)
{
    if (descriptor < 0)
        return false;
    struct ucred cred {};
    socklen_t size = sizeof(cred);
    if (::getsockopt(int(descriptor), SOL_SOCKET, SO_PEERCRED, &cred, &size) != 0 || size != sizeof(cred))
        return false;
    return cred.uid == ::geteuid();
}

// Connected to a server of the same user, or false (nothing listens, the
// socket file is stale, or another user's process holds the name).
bool ConnectToInstance(QLocalSocket& socket, const std::string& name, int timeoutMs)
{
    socket.connectToServer(QString::fromStdString(name));
    if (!socket.waitForConnected(timeoutMs))
        return false;
    if (!PeerIsSameUser(socket.socketDescriptor())) {
        socket.abort();
        return false;
    }
    return true;
}

} // namespace

HandOverChannel::HandOverChannel(std::string serverName)
    : FServerName(serverName.empty() ? DefaultServerName() : std::move(serverName))
{
}

HandOverChannel::~HandOverChannel()
{
    if (FServer)
        FServer->close();
}

std::string HandOverChannel::DisplayName(const std::string& platform, const std::string& x11Display,
                                         const std::string& waylandDisplay)
{
    // ":0" and ":0.0" are screens of one display, which one user sees.
    auto withoutScreen = [](const std::string& display) {
        const size_t colon = display.rfind(':');
        const size_t dot = display.find('.', colon == std::string::npos ? 0 : colon);
        return colon == std::string::npos || dot == std::string::npos ? display : display.substr(0, dot);
    };
    if (platform == "xcb")
        return withoutScreen(x11Display);
    // Qt's Wayland client falls back to "wayland-0" when none is named.
    if (platform.rfind("wayland", 0) == 0)
        return waylandDisplay.empty() ? std::string("wayland-0") : waylandDisplay;
    if (!platform.empty())
        return platform;
    if (!waylandDisplay.empty())
        return waylandDisplay;
    return withoutScreen(x11Display);
}

std::string HandOverChannel::ServerNameFor(unsigned uid, const std::string& display)
{
    std::string name = "TMapWindow-" + std::to_string(uid);
    if (display.empty())
        return name;
    name += '-';
    for (char c : display.substr(0, MAX_DISPLAY_PART)) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
                           c == '_' || c == '-';
        name += plain ? c : '_';
    }
    return name;
}

std::string HandOverChannel::DefaultServerName()
{
    const std::string display =
        DisplayName(QGuiApplication::platformName().toStdString(), qEnvironmentVariable("DISPLAY").toStdString(),
                    qEnvironmentVariable("WAYLAND_DISPLAY").toStdString());
    std::string name = ServerNameFor(::geteuid(), display);
    // The runtime folder is private to the user; without one Qt puts the
    // socket in the temporary folder, where the peer checks still hold.
    QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty()) {
        QFileInfo info(runtime);
        if (info.isDir() && info.ownerId() == ::geteuid())
            return QDir(runtime).filePath(QString::fromStdString(name)).toStdString();
    }
    return name;
}

bool HandOverChannel::FindRunningInstance(int timeoutMs) const
{
    QLocalSocket socket;
    bool found = ConnectToInstance(socket, FServerName, timeoutMs);
    socket.abort();
    return found;
}

bool HandOverChannel::SendRequests(const StartupRequests& requests, int timeoutMs) const
{
    QLocalSocket socket;
    if (!ConnectToInstance(socket, FServerName, timeoutMs))
        return false;
    std::string message = EncodeMessage(requests);
    if (socket.write(message.data(), qint64(message.size())) != qint64(message.size()))
        return false;
    while (socket.bytesToWrite() > 0) {
        if (!socket.waitForBytesWritten(timeoutMs))
            return false;
    }
    if (!socket.waitForReadyRead(timeoutMs))
        return false;
    char answer = 0;
    bool taken = socket.read(&answer, 1) == 1 && answer == ACK;
    socket.disconnectFromServer();
    return taken;
}

bool HandOverChannel::Listen(Receiver receiver)
{
    FReceiver = std::move(receiver);
    FServer = std::make_unique<QLocalServer>();
    // Owner-only socket file: other users cannot even connect.
    FServer->setSocketOptions(QLocalServer::UserAccessOption);
    // Qt puts an owner-only socket in place by renaming it over the name,
    // which would take the name from a live instance: ask first.
    if (FindRunningInstance(500)) {
        FServer.reset();
        return false;
    }
    // Whatever is left under the name belongs to an instance that did not
    // end cleanly.
    QString name = QString::fromStdString(FServerName);
    QLocalServer::removeServer(name);
    if (!FServer->listen(name)) {
        FServer.reset();
        return false;
    }
    QObject::connect(FServer.get(), &QLocalServer::newConnection, FServer.get(), [this] { AcceptPending(); });
    return true;
}

bool HandOverChannel::Listening() const
{
    return FServer && FServer->isListening();
}

void HandOverChannel::AcceptPending()
{
    while (QLocalSocket* socket = FServer->nextPendingConnection()) {
        // The socket is a child of the server: it goes with the channel at
        // the latest, or with deleteLater once it is done.
        if (!PeerIsSameUser(socket->socketDescriptor())) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        QObject::connect(socket, &QLocalSocket::readyRead, socket, [this, socket] { ReadFrom(socket); });
        QObject::connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        QTimer::singleShot(RECEIVE_TIMEOUT_MS, socket, [socket] {
            socket->abort();
            socket->deleteLater();
        });
        // Data may have arrived with the connection itself.
        if (socket->bytesAvailable() > 0)
            ReadFrom(socket);
    }
}

void HandOverChannel::ReadFrom(QLocalSocket* socket)
{
    // Everything read so far stays in the socket's buffer until the message
    // is whole; peek, then take it in one go.
    QByteArray head = socket->peek(qint64(HEADER_SIZE));
    if (head.size() >= qsizetype(MAGIC_SIZE) && head.left(qsizetype(MAGIC_SIZE)) != QByteArray(MAGIC)) {
        socket->abort();
        socket->deleteLater();
        return;
    }
    if (head.size() < qsizetype(HEADER_SIZE))
        return;
    uint32_t payload = GetU32(head.toStdString(), MAGIC_SIZE);
    if (payload > MAX_PAYLOAD) {
        socket->abort();
        socket->deleteLater();
        return;
    }
    qint64 whole = qint64(HEADER_SIZE) + qint64(payload);
    if (socket->bytesAvailable() < whole)
        return;
    QByteArray bytes = socket->read(whole);
    StartupRequests received;
    if (!DecodeMessage(bytes.toStdString(), received)) {
        socket->abort();
        socket->deleteLater();
        return;
    }
    socket->write(&ACK, 1);
    socket->flush();
    socket->disconnectFromServer();
    // The receiver may open maps and ask questions; the sender has its answer
    // already and is not kept waiting.
    if (FReceiver)
        FReceiver(received);
}

std::string HandOverChannel::EncodeMessage(const StartupRequests& requests)
{
    std::string payload;
    PutField(payload, FlagText(requests.MapRequest));
    PutField(payload, requests.MapFileName);
    PutField(payload, FlagText(requests.DataViewRequest));
    PutField(payload, requests.DataViewName);
    PutField(payload, FlagText(requests.RecordRequest));
    PutField(payload, requests.FieldName);
    PutField(payload, requests.FieldValue);
    PutField(payload, FlagText(requests.ShowObjectRequest));
    std::string message(MAGIC, MAGIC_SIZE);
    PutU32(message, uint32_t(payload.size()));
    return message + payload;
}

bool HandOverChannel::DecodeMessage(const std::string& bytes, StartupRequests& requests)
{
    if (bytes.size() < HEADER_SIZE || bytes.compare(0, MAGIC_SIZE, MAGIC) != 0)
        return false;
    uint32_t payload = GetU32(bytes, MAGIC_SIZE);
    if (payload > MAX_PAYLOAD || bytes.size() != HEADER_SIZE + payload)
        return false;
    std::string fields[8];
    size_t pos = HEADER_SIZE;
    for (std::string& field : fields) {
        if (bytes.size() - pos < 4)
            return false;
        uint32_t size = GetU32(bytes, pos);
        pos += 4;
        if (size > bytes.size() - pos)
            return false;
        field = bytes.substr(pos, size);
        pos += size;
    }
    if (pos != bytes.size())
        return false;
    StartupRequests r;
    r.MapRequest = fields[0] == "TRUE";
    r.MapFileName = fields[1];
    r.DataViewRequest = fields[2] == "TRUE";
    r.DataViewName = fields[3];
    r.RecordRequest = fields[4] == "TRUE";
    r.FieldName = fields[5];
    r.FieldValue = fields[6];
    r.ShowObjectRequest = fields[7] == "TRUE";
    requests = r;
    return true;
}
