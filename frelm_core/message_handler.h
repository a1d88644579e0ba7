#pragma once

#include <QString>

#include <cstdint>

// A sink for messages meant for the user, such as the problems found while loading a library.
class MessageHandler
{
public:
    virtual ~MessageHandler();
    virtual void message(const QString &text) = 0;
    virtual void message(const QString &title, const QString &text) = 0;
};

// Turns every message into one log line at a fixed level.
class LoggingMessageHandler : public MessageHandler
{
public:
    explicit LoggingMessageHandler(std::uint32_t level);

    // The text is the line itself: a percent sign in it is written unchanged.
    void message(const QString &text) override;
    // Logged as "[title] text".
    void message(const QString &title, const QString &text) override;

    std::uint32_t level() const { return m_level; }

private:
    std::uint32_t m_level;
};
