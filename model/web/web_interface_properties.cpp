#include "model/web/web_interface_properties.h"

#include <QCryptographicHash>

#include "frelm_core/logging.h"
#include "frelm_core/stream.h"

namespace {

// The two salts of the password digests, first then second. Peers that check a password
// compute the same digests, so these bytes are part of the project format: never change them.
const char passwordSalts[30] = {
    '\xd5', '\x45', '\x64', '\x4b', '\x99', '\x9e', '\xee', '\xc9', '\x4e', '\xc9',
    '\x2a', '\xea', '\x4a', '\xc8', '\xb7', '\xd4', '\xce', '\x31', '\x07', '\xf1',
    '\x6e', '\x80', '\x2f', '\x1b', '\x2c', '\xcc', '\x29', '\x67', '\x93', '\x4c',
};
constexpr int SaltLength = 15;
const char *const firstSalt = passwordSalts;
const char *const secondSalt = passwordSalts + SaltLength;

} // namespace

namespace Quorvel {

QByteArray hashPassword(const QString &password)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(firstSalt, SaltLength);
    hash.addData(password.toUtf8());
    hash.addData(secondSalt, SaltLength);
    return hash.result();
}

QByteArray hashPassword(const QByteArray &digest, unsigned int number)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(secondSalt, SaltLength);
    hash.addData(digest);
    hash.addData(QByteArray::number(number));
    hash.addData(firstSalt, SaltLength);
    return hash.result();
}

QByteArray hashPassword(const QString &password, unsigned int number)
{
    return hashPassword(hashPassword(password), number);
}

} // namespace Quorvel

void WebUserInfo::setPassword(const QString &password)
{
    passwordHash = Quorvel::hashPassword(password);
}

void WebInterfaceProperties::load(InStream &in)
{
    // Users (and their count) from version 8 on.
    if (in.version >= 8) {
        std::uint8_t count = 0;
        in >> count;
        for (int i = 0; i < count; ++i) {
            QString userName;
            in >> userName;
            WebUserInfo &info = m_users[userName];
            if (in.version >= 17) {
                in >> info.passwordHash;
            } else {
                // Up to version 16 the password itself was stored: keep only its digest.
                QString password;
                in >> password;
                info.setPassword(password);
            }
            in >> info.attributes;
        }
        // The flag from version 21 on.
        if (in.version >= 21)
            in >> flag;
    }
    in >> name;
    // Up to version 69 a byte array that is no longer used followed.
    if (in.version <= 69) {
        QByteArray unused;
        in >> unused;
    }
}

void WebInterfaceProperties::save(OutStream &out) const
{
    // addUser keeps the users within the one-byte count, but loading into an object that
    // already had users can merge past it: save the first ones rather than a wrapped count.
    std::size_t count = m_users.size();
    if (count > MaxUsers) {
        Logging::_gLog(LogLevel::Error, "Web access: only %d of %d users saved",
                       static_cast<int>(MaxUsers), static_cast<int>(count));
        count = MaxUsers;
    }
    out << static_cast<std::uint8_t>(count);
    auto user = m_users.begin();
    for (std::size_t i = 0; i < count; ++i, ++user)
        out << user->first << user->second.passwordHash << user->second.attributes;
    out << flag << name;
}

Archive::ObjectBase *WebInterfaceProperties::clone() const
{
    return new WebInterfaceProperties(*this);
}

bool WebInterfaceProperties::addUser(const QString &userName, const WebUserInfo &info)
{
    if (m_users.count(userName) != 0)
        return false;
    if (m_users.size() >= MaxUsers) {
        Logging::_gLog(LogLevel::Error, "Web user \"%s\" not added: at most %d users",
                       userName.toUtf8().constData(), static_cast<int>(MaxUsers));
        return false;
    }
    m_users.emplace(userName, info);
    return true;
}

void WebInterfaceProperties::removeUser(const QString &userName)
{
    m_users.erase(userName);
}

bool WebInterfaceProperties::getUserInfo(const QString &userName, WebUserInfo &info) const
{
    auto found = m_users.find(userName);
    if (found == m_users.end())
        return false;
    info = found->second;
    return true;
}

void WebInterfaceProperties::swapUserInfo(const QString &userName, WebUserInfo &info)
{
    auto found = m_users.find(userName);
    if (found != m_users.end())
        std::swap(found->second, info);
}
