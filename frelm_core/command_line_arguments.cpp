/*
 * Splits argv into named options and plain arguments. A dash followed by letters makes each letter
 * an option, and "--name=value" stores its text. An option left without a value takes the next
 * argument that is neither an option nor "--" as its value, in place of a plain argument; "--"
 * only cancels that wait. Argument 0 is skipped when it names the running executable, and both
 * validate methods accept everything.
 */
#include "frelm_core/command_line_arguments.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QRegularExpression>

namespace {

const QRegularExpression &shortFlagsExpression()
{
    // Matches one or more letters or digits after a single dash; digits are dropped below, so
    // "-x2" records only x.
    static const QRegularExpression expression(
        QRegularExpression::anchoredPattern(QStringLiteral("-([A-Za-z0-9]+)")));
    return expression;
}

const QRegularExpression &longOptionExpression()
{
    // Matches a name without spaces or '=' and an optional value without spaces, so an argument
    // containing a space matches neither pattern.
    static const QRegularExpression expression(
        QRegularExpression::anchoredPattern(QStringLiteral("--([^ =]+)(?:=([^ ]*))?")));
    return expression;
}

QString runningExecutablePath()
{
    if (QCoreApplication::instance())
        return QCoreApplication::applicationFilePath();
    // Without an application object the path comes from /proc/self/exe, and it is empty where that
    // link does not exist, so argument 0 is then kept.
    return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
}

bool namesRunningExecutable(const QString &argument)
{
    if (argument.isEmpty())
        return false;
    const QFileInfo candidate(argument);
    if (!candidate.exists())
        return false;
    const QString executable = runningExecutablePath();
    return !executable.isEmpty() && candidate == QFileInfo(executable);
}

} // namespace

CommandLineArguments::CommandLineArguments(int argc, const char *const *argv)
{
    parse(argc, argv);
}

void CommandLineArguments::parse(int argc, const char *const *argv)
{
    if (argc < 1 || !argv)
        return;

    QString pendingOption;
    for (int index = 0; index < argc; ++index) {
        const QString argument = argv[index] ? QString::fromUtf8(argv[index]) : QString("");

        if (index == 0 && namesRunningExecutable(argument))
            continue;

        if (argument == QLatin1String("--")) {
            pendingOption.clear();
            continue;
        }

        const QRegularExpressionMatch shortMatch = shortFlagsExpression().match(argument);
        if (shortMatch.hasMatch()) {
            // Each letter becomes an option with a null value and also the pending one, so in "-ab
            // out" only b takes "out".
            for (const QChar c : shortMatch.captured(1)) {
                if (c.isDigit())
                    continue;
                const QString name(c);
                m_options.insert(name, QVariant());
                pendingOption = name;
            }
            continue;
        }

        const QRegularExpressionMatch longMatch = longOptionExpression().match(argument);
        if (longMatch.hasMatch()) {
            pendingOption.clear();
            const QString name = longMatch.captured(1);
            // A missing "=value" capture is a null text; store an empty, non-null one.
            QString value = longMatch.captured(2);
            if (value.isNull())
                value = QString("");
            m_options.insert(name, QVariant(value));
            // Both "--name" and "--name=" leave the option waiting, so "--out= file" stores "file"
            // as the value of out.
            if (value.isEmpty())
                pendingOption = name;
            continue;
        }

        if (!pendingOption.isEmpty()) {
            m_options.insert(pendingOption, QVariant(argument));
            pendingOption.clear();
        } else {
            m_plainArguments.append(argument);
        }
    }
}

unsigned CommandLineArguments::numNonOptionArguments() const
{
    return static_cast<unsigned>(m_plainArguments.size());
}

QString CommandLineArguments::nonOptionArgument(unsigned index) const
{
    if (index >= numNonOptionArguments())
        return QString();
    return m_plainArguments.at(static_cast<int>(index));
}

bool CommandLineArguments::hasArgument(const QString &name) const
{
    return m_options.contains(name);
}

QVariant CommandLineArguments::getArgument(const QString &name) const
{
    const auto it = m_options.constFind(name);
    // An absent option gives a variant that holds a null string, while a flag that never got a
    // value holds an invalid QVariant.
    if (it == m_options.constEnd())
        return QVariant(QString());
    return it.value();
}

// Both validators accept any name and value.
bool CommandLineArguments::validateOption(const QString &, const QVariant &) const
{
    return true;
}

bool CommandLineArguments::validateArgument(const QString &, const QVariant &) const
{
    return true;
}
