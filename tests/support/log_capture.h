#pragma once

// Collects the log lines written while it lives, with their levels, for tests that check
// what a piece of work reported: the Errors pane gets the lines below level 132, the Report
// pane the others.
//
//     TestSupport::LogCapture log;
//     ... work ...
//     EXPECT_EQ(QStringList{"Failed to ..."}, log.texts(LogLevel::Error));

#include "frelm_core/logging.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <string>
#include <vector>

namespace TestSupport {

class LogCapture
{
public:
    struct Line
    {
        std::uint32_t level;
        std::string text; // as logged, with its final line feed
    };

    LogCapture() { Logging::installLogCallback(&LogCapture::collect, this); }
    ~LogCapture() { Logging::removeLogCallback(&LogCapture::collect); }
    LogCapture(const LogCapture &) = delete;
    LogCapture &operator=(const LogCapture &) = delete;

    // The lines of one level, without their final line feed.
    std::vector<std::string> at(std::uint32_t level) const
    {
        std::vector<std::string> result;
        for (const Line &line : lines) {
            if (line.level == level)
                result.push_back(withoutLineFeed(line.text));
        }
        return result;
    }
    // The same, as texts (lines are UTF-8).
    QStringList texts(std::uint32_t level) const
    {
        QStringList result;
        for (const std::string &text : at(level))
            result << QString::fromStdString(text);
        return result;
    }
    // The lines the window shows in its Errors pane (below level 132) or in its Report
    // pane (the others), in order.
    QStringList errorPaneLines() const { return paneLines(true); }
    QStringList reportPaneLines() const { return paneLines(false); }
    // How many lines of any level read the text.
    int count(const QString &text) const
    {
        int n = 0;
        for (const Line &line : lines) {
            if (QString::fromStdString(withoutLineFeed(line.text)) == text)
                ++n;
        }
        return n;
    }

    std::vector<Line> lines;

private:
    QStringList paneLines(bool errors) const
    {
        QStringList result;
        for (const Line &line : lines) {
            if ((line.level < LogLevel::Info) == errors)
                result << QString::fromStdString(withoutLineFeed(line.text));
        }
        return result;
    }
    static std::string withoutLineFeed(std::string text)
    {
        if (!text.empty() && text.back() == '\n')
            text.pop_back();
        return text;
    }
    static void collect(std::uint32_t level, long, const char *text, void *self)
    {
        static_cast<LogCapture *>(self)->lines.push_back({level, text ? text : ""});
    }
};

} // namespace TestSupport
