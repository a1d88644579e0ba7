/*
 * Lets a themed property move from an old theme's default to a new theme's default. The
 * value-comparing form wraps the current value in an equality check against the old default and
 * hands it to the predicate form. The predicate form reads each theme's default for the item type
 * and key and decides.
 */
#include "interface/themed_interface_object.h"

#include "interface/interface_theme.h"

ThemedInterfaceObject::~ThemedInterfaceObject() = default;

// The base has no themed properties, so a theme change leaves it as it is.
void ThemedInterfaceObject::initialiseFromTheme(const InterfaceTheme *, const InterfaceTheme *) {}

bool ThemedInterfaceObject::canSetPropertyToNewThemeValue(const InterfaceTheme *newTheme,
                                                          const InterfaceTheme *oldTheme,
                                                          Interface::ThemedItemType itemType,
                                                          const QString &key,
                                                          const QVariant &currentValue,
                                                          QVariant &output)
{
    return canSetPropertyToNewThemeValue(
        newTheme, oldTheme, itemType, key,
        [&](const QVariant &oldDefault) { return oldDefault == currentValue; }, output);
}

bool ThemedInterfaceObject::canSetPropertyToNewThemeValue(
    const InterfaceTheme *newTheme, const InterfaceTheme *oldTheme,
    Interface::ThemedItemType itemType, const QString &key,
    const std::function<bool(const QVariant &oldDefault)> &stillOldDefault, QVariant &output)
{
    // Without a new theme there is no default to take.
    output = newTheme ? newTheme->getDefaultItemProperty(itemType, key) : QVariant();
    if (!output.isValid())
        return false;
    if (oldTheme) {
        // A property the user changed away from the old theme's default keeps its value.
        const QVariant &oldDefault = oldTheme->getDefaultItemProperty(itemType, key);
        // An old theme with no default for the key counts as a value the user set, so the property
        // keeps its value. Output still holds the new default, and callers must go by the returned
        // bool.
        if (!oldDefault.isValid() || !stillOldDefault(oldDefault))
            return false;
    }
    return true;
}
