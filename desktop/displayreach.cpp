#include "displayreach.h"

#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstring>

namespace {

// A connection to a socket that is made and closed at once; a host that does not answer within
// a few seconds counts as none.
bool answers(int domain, const sockaddr *address, socklen_t length)
{
    const int socket = ::socket(domain, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (socket < 0)
        return false;
    bool connected = ::connect(socket, address, length) == 0;
    if (!connected && errno == EINPROGRESS) {
        pollfd waiting {socket, POLLOUT, 0};
        int error = 0;
        socklen_t errorLength = sizeof error;
        connected = ::poll(&waiting, 1, 3000) == 1
            && ::getsockopt(socket, SOL_SOCKET, SO_ERROR, &error, &errorLength) == 0 && error == 0;
    }
    ::close(socket);
    return connected;
}

// abstract: the name in Linux's abstract namespace, which begins with a zero byte.
bool localSocketAnswers(const QByteArray &path, bool abstract)
{
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    const qsizetype offset = abstract ? 1 : 0;
    if (path.isEmpty() || path.size() + offset >= qsizetype(sizeof address.sun_path))
        return false;
    std::memcpy(address.sun_path + offset, path.constData(), std::size_t(path.size()));
    const auto length =
        socklen_t(offsetof(sockaddr_un, sun_path) + offset + path.size() + (abstract ? 0 : 1));
    return answers(AF_UNIX, reinterpret_cast<const sockaddr *>(&address), length);
}

bool tcpPortAnswers(const QByteArray &host, int port)
{
    addrinfo hints {};
    hints.ai_socktype = SOCK_STREAM;
    addrinfo *found = nullptr;
    if (::getaddrinfo(host.constData(), QByteArray::number(port).constData(), &hints, &found) != 0)
        return false;
    bool any = false;
    for (const addrinfo *entry = found; entry && !any; entry = entry->ai_next)
        any = answers(entry->ai_family, entry->ai_addr, entry->ai_addrlen);
    ::freeaddrinfo(found);
    return any;
}

} // namespace

bool xDisplayAnswers(const QByteArray &name)
{
    const qsizetype colon = name.lastIndexOf(':');
    if (colon < 0)
        return false;
    const QByteArray place = name.left(colon);
    if (place.startsWith('/'))
        return localSocketAnswers(place, false);
    bool isNumber = false;
    // The screen number after a dot is not part of the address.
    QByteArray number = name.mid(colon + 1);
    if (const qsizetype dot = number.indexOf('.'); dot >= 0)
        number.truncate(dot);
    const int display = number.toInt(&isNumber);
    if (!isNumber || display < 0)
        return false;
    const QByteArray host = place.startsWith("unix/") ? place.mid(5) : place;
    if (host.isEmpty() || host == "unix") {
        const QByteArray socket = "/tmp/.X11-unix/X" + QByteArray::number(display);
        return localSocketAnswers(socket, true) || localSocketAnswers(socket, false);
    }
    return tcpPortAnswers(host.startsWith("tcp/") ? host.mid(4) : host, 6000 + display);
}

bool waylandSocketAnswers(const QByteArray &path)
{
    return localSocketAnswers(path, false);
}
