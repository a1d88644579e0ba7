#pragma once

#include <cstdint>
#include <map>

#include <QByteArray>
#include <QString>

#include "frelm_core/object_base.h"
#include "frelm_core/tag_registry.h"
#include "project_store/schema/class_tags.h"

// One user of the web interface. The password is never kept, only its digest.
struct WebUserInfo
{
    // Sets passwordHash to the digest of the password (Quorvel::hashPassword).
    void setPassword(const QString &password);

    bool operator==(const WebUserInfo &other) const
    {
        return passwordHash == other.passwordHash && attributes == other.attributes;
    }

    QByteArray passwordHash; // 32 raw bytes once a password is set
    std::uint8_t attributes = 0;
};

// The web interface of a project (misc object 6): its users, a flag and a name.
class WebInterfaceProperties : public Archive::ObjectBase
{
    STREAM_CLASS_TAG(Quorvel::Tag::WebInterfaceProperties)

public:
    using UserMap = std::map<QString, WebUserInfo>; // by name, case-sensitive

    // The stream counts the users in one byte.
    static constexpr std::size_t MaxUsers = 255;

    void load(InStream &in) override;
    void save(OutStream &out) const override;
    Archive::ObjectBase *clone() const override;

    // Adds a user of a new name; false (the stored record unchanged) when the name is present,
    // and false with a log line when the project already holds MaxUsers users.
    bool addUser(const QString &userName, const WebUserInfo &info);
    void removeUser(const QString &userName);
    // False, leaving info alone, when there is no such user.
    bool getUserInfo(const QString &userName, WebUserInfo &info) const;
    // Exchanges the stored record of a present user with info; nothing for an absent name.
    void swapUserInfo(const QString &userName, WebUserInfo &info);
    const UserMap &getUsers() const { return m_users; }

    bool flag = false;
    QString name;

private:
    UserMap m_users;
};

namespace Quorvel {

// The salted SHA-256 digest (32 raw bytes) of a password's UTF-8 bytes.
QByteArray hashPassword(const QString &password);
// A digest of a digest and a number (the number in decimal), salted the other way round.
QByteArray hashPassword(const QByteArray &digest, unsigned int number);
// hashPassword(hashPassword(password), number).
QByteArray hashPassword(const QString &password, unsigned int number);

} // namespace Quorvel
