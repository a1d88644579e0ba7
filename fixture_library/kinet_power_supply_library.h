#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include <QAbstractListModel>
#include <QSortFilterProxyModel>
#include <QString>

#include "model/hardware/kinet_power_supply.h"

class QIODevice;

// The KiNET power-supply types the system knows, read from ":/kinet/power_supplies.txt",
// followed by the types a project adds. One row per type; names are unique by their cleaned
// form. Used from the GUI thread only.
class KinetPowerSupplyLibrary : public QAbstractListModel
{
public:
    enum Role : int {
        NameRole = 257,
        PortCountRole = 258,
        ProtocolVersionRole = 259,
        ChromasicRole = 260,
    };

    // The single list, created empty on first use and never destroyed.
    static KinetPowerSupplyLibrary *get();

    KinetPowerSupplyLibrary() = default;

    // A file that does not open leaves the list as it was.
    void load(const QString &path);
    // Replaces the whole contents by the rows of the device's text.
    void parseLibrary(QIODevice &device);
    void clean();

    // Lower case, only "a" to "z" and "0" to "9" kept.
    static QString cleanName(const QString &name);

    QModelIndex indexForTypeName(const QString &name) const;
    QModelIndex indexForSerialNumber(std::uint16_t serialNumber) const;

    void addKinetPowerSupplySpecFromProject(const KinetPowerSupplySpec &spec);
    void removeProjectKinetPowerSupplySpecs();

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

private:
    std::vector<KinetPowerSupplySpec> m_rows;
    std::map<std::uint16_t, int> m_serialNumbers; // rows of the list only
    std::map<QString, int> m_names;               // cleaned name -> row
    int m_listRowCount = 0;
};

// Sorts the power-supply types by name in natural order.
class KinetPowerSupplyLibrarySortProxy : public QSortFilterProxyModel
{
public:
    explicit KinetPowerSupplyLibrarySortProxy(QObject *parent = nullptr);

protected:
    bool lessThan(const QModelIndex &left, const QModelIndex &right) const override;
};
