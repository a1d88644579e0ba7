#pragma once

#include "frelm_core/message_handler.h"

#include <QStringList>

// Collects every message as one entry of the list itself, so that a caller can hand the
// messages on one by one after the work that produced them.
class ConcatenatingMessageHandler : public QStringList, public MessageHandler
{
public:
    ConcatenatingMessageHandler() = default;
    ~ConcatenatingMessageHandler() override;

    void message(const QString &text) override;
    // The kind is not kept: only the text is collected.
    void message(const QString &kind, const QString &text) override;
};
