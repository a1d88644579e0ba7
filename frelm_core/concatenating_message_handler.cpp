/*
 * Each message, with or without a kind, is appended to the list as one entry; the kind is dropped.
 */
#include "frelm_core/concatenating_message_handler.h"

ConcatenatingMessageHandler::~ConcatenatingMessageHandler() = default;

void ConcatenatingMessageHandler::message(const QString &text)
{
    append(text);
}

void ConcatenatingMessageHandler::message(const QString & /*kind*/, const QString &text)
{
    message(text);
}
