/*
 * Forwards user messages to the log at the level fixed at construction, encoded to the local 8-bit
 * charset and passed through "%s", so the text is never read as a format.
 */
#include "frelm_core/message_handler.h"

#include "frelm_core/logging.h"

MessageHandler::~MessageHandler() = default;

LoggingMessageHandler::LoggingMessageHandler(std::uint32_t level) : m_level(level) {}

void LoggingMessageHandler::message(const QString &text)
{
    Logging::_gLog(m_level, "%s", text.toLocal8Bit().constData());
}

void LoggingMessageHandler::message(const QString &title, const QString &text)
{
    Logging::_gLog(m_level, "[%s] %s", title.toLocal8Bit().constData(),
                   text.toLocal8Bit().constData());
}
