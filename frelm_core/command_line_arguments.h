#pragma once

#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariant>

// Splits a program's argument vector into options (flags and valued options) and plain
// arguments, once, at construction.
//
// "-abc" sets the flags a, b and c; "--name=value" and "--name value" set a valued option;
// "-o value" gives the flag o that value; "--" ends a pending option without a value.
class CommandLineArguments
{
public:
    CommandLineArguments(int argc, const char *const *argv);

    // Adds the classification of the given arguments to what is already held.
    void parse(int argc, const char *const *argv);

    unsigned numNonOptionArguments() const;
    // A null text when the index is out of range.
    QString nonOptionArgument(unsigned index) const;

    bool hasArgument(const QString &name) const;
    // Invalid variant for a flag without value; a variant holding a null text for a name
    // that was not given.
    QVariant getArgument(const QString &name) const;

    bool validateOption(const QString &name, const QVariant &value) const;
    bool validateArgument(const QString &name, const QVariant &value) const;

private:
    QMap<QString, QVariant> m_options;
    QStringList m_plainArguments;
};
