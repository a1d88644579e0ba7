#pragma once

#include <QString>
#include <QVariant>

#include <functional>

#include "interface/interface_configuration.h"
#include "interface/interface_types.h"

class InterfaceTheme;

// A panel object whose look can follow a theme: page switchers and the six kinds of control.
class ThemedInterfaceObject : public RenderableInterfaceObject
{
public:
    ~ThemedInterfaceObject() override;

    // Takes the new theme's defaults for the themed properties that still hold the old
    // theme's defaults; with no old theme (an object set up for the first time), every
    // property for which the new theme has a default. The base changes nothing.
    virtual void initialiseFromTheme(const InterfaceTheme *newTheme,
                                     const InterfaceTheme *oldTheme);

    // The theme rule for one property. Sets output to the new theme's default for (item
    // type, key) and answers whether the property may take it: the new theme has a default
    // and, with an old theme, the current value equals the old theme's default.
    static bool canSetPropertyToNewThemeValue(const InterfaceTheme *newTheme,
                                              const InterfaceTheme *oldTheme,
                                              Interface::ThemedItemType itemType,
                                              const QString &key, const QVariant &currentValue,
                                              QVariant &output);

    // The same rule with the comparison with the old default made by stillOldDefault, for
    // properties compared on their converted values (gradients, colour names).
    static bool canSetPropertyToNewThemeValue(
        const InterfaceTheme *newTheme, const InterfaceTheme *oldTheme,
        Interface::ThemedItemType itemType, const QString &key,
        const std::function<bool(const QVariant &oldDefault)> &stillOldDefault, QVariant &output);
};

namespace Interface {

// One theme change as the themed objects apply it, property by property.
class ThemeChange
{
public:
    ThemeChange(const InterfaceTheme *newTheme, const InterfaceTheme *oldTheme,
                ThemedItemType itemType)
        : m_newTheme(newTheme),
          m_oldTheme(oldTheme),
          m_itemType(itemType)
    {}

    // A numeric or bool field: compared as a QVariant of type Current, taken as Taken.
    template <class Current, class Taken, class Field>
    void follow(const char *key, Field &field) const
    {
        QVariant output;
        if (ThemedInterfaceObject::canSetPropertyToNewThemeValue(
                m_newTheme, m_oldTheme, m_itemType, QLatin1String(key),
                QVariant::fromValue(static_cast<Current>(field)), output))
            field = static_cast<Field>(output.value<Taken>());
    }
    template <class Field>
    void follow(const char *key, Field &field) const
    {
        follow<Field, Field>(key, field);
    }

    // A field compared and taken as a value of its own type (text, gradient).
    template <class Field>
    void followConverted(const char *key, Field &field) const
    {
        QVariant output;
        if (ThemedInterfaceObject::canSetPropertyToNewThemeValue(
                m_newTheme, m_oldTheme, m_itemType, QLatin1String(key),
                [&](const QVariant &oldDefault) { return oldDefault.value<Field>() == field; },
                output))
            field = output.value<Field>();
    }

private:
    const InterfaceTheme *m_newTheme;
    const InterfaceTheme *m_oldTheme;
    ThemedItemType m_itemType;
};

} // namespace Interface
