/*
 * Keeps a list model of KiNET power-supply types. parseLibrary fills it from text lines holding a
 * name, port count, protocol version, chromasic flag and serial entries, and
 * addKinetPowerSupplySpecFromProject appends further rows after those. m_names maps each cleaned
 * name to its row, m_serialNumbers maps serials to parsed rows, and m_listRowCount marks where
 * parsed rows end so removeProjectKinetPowerSupplySpecs can cut back to it. Name and serial
 * lookups return a column-0 index, invalid when nothing matches, and the sort proxy orders rows by
 * their display name.
 */
#include "fixture_library/kinet_power_supply_library.h"

#include <QFile>
#include <QRegularExpression>
#include <QTextStream>

#include <set>
#include <string>

#include <boost/tokenizer.hpp>

#include "frelm_core/natural_order.h"

// Outside any namespace, as the resource system requires.
static void initialiseKinetResources()
{
    // Registers the fixture_library resources so resource paths can be read; get runs this before
    // the first instance exists.
    Q_INIT_RESOURCE(fixture_library);
}

namespace {

// "0x" plus exactly four hex digits, optionally "-0x" and four more for an inclusive range:
// "0x0A10-0x0A12" captures 0A10 and 0A12. The pattern is not anchored, so a match anywhere in a
// field counts. Built once and shared by every call.
const QRegularExpression &serialPattern()
{
    static const QRegularExpression pattern(
        QStringLiteral("0x([0-9a-fA-F]{4,4})(?:-0x([0-9a-fA-F]{4,4}))?"));
    return pattern;
}

// The fields of one line by the escaped-list rules: "," separates, double quotes enclose,
// a backslash escapes. Empty when the line's escapes are malformed.
bool splitFields(const QString &line, QStringList &fields)
{
    // The boost separator works on char, so the line goes through std::string and each token comes
    // back through fromStdString.
    const std::string text = line.toStdString();
    using Tokenizer = boost::tokenizer<boost::escaped_list_separator<char>>;
    // A throw drops the whole line; fields already appended stay in the list, but parseLibrary
    // discards it on false.
    try {
        Tokenizer tokens(text, boost::escaped_list_separator<char>('\\', ',', '"'));
        for (const std::string &token : tokens)
            fields.append(QString::fromStdString(token).trimmed());
    } catch (const boost::escaped_list_error &) {
        return false;
    }
    return true;
}

} // namespace

// The static initialiser runs only on the first call, so resource registration happens exactly
// once and before the library is built.
KinetPowerSupplyLibrary *KinetPowerSupplyLibrary::get()
{
    static KinetPowerSupplyLibrary *library = [] {
        initialiseKinetResources();
        return new KinetPowerSupplyLibrary;
    }();
    return library;
}

// parseLibrary resets the model with the file's rows; the file is closed once parsing ends.
void KinetPowerSupplyLibrary::load(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return;
    parseLibrary(file);
    file.close();
}

// Emits no model signals, so it belongs between beginResetModel and endResetModel as parseLibrary
// calls it.
void KinetPowerSupplyLibrary::clean()
{
    m_rows.clear();
    m_serialNumbers.clear();
    m_names.clear();
    m_listRowCount = 0;
}

// "SPS-150 (v2)" becomes "sps150v2"; accented and other non-ASCII letters are dropped too, so
// names differing only in case or punctuation share one key.
QString KinetPowerSupplyLibrary::cleanName(const QString &name)
{
    QString cleaned;
    for (const QChar c : name.toLower()) {
        if ((c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            || (c >= QLatin1Char('0') && c <= QLatin1Char('9')))
            cleaned.append(c);
    }
    return cleaned;
}

void KinetPowerSupplyLibrary::parseLibrary(QIODevice &device)
{
    // A reset rather than row removals, because clean discards project rows as well as parsed
    // ones.
    beginResetModel();
    clean();
    QTextStream stream(&device);
    // Read as UTF-8 whatever the locale's default codec is.
    stream.setCodec("UTF-8");
    while (!stream.atEnd()) {
        const QString raw = stream.readLine();
        // Only "//" in the first two columns makes a comment.
        if (raw.isEmpty() || raw.startsWith(QLatin1String("//")))
            continue;
        QStringList fields;
        // Fields 0 to 3 are name, ports, version and chromasic; any further fields are serial
        // entries.
        if (!splitFields(raw.trimmed(), fields) || fields.size() < 4)
            continue;
        const QString cleaned = cleanName(fields.at(0));
        // The first line with a cleaned name wins; a later one is dropped whole, serials included.
        if (m_names.count(cleaned))
            continue;

        KinetPowerSupplySpec spec;
        spec.name = fields.at(0);
        // toUInt yields 0 for non-numeric text, so a bad port count becomes 0. The version keeps
        // its low 8 bits (257 becomes 1), and any nonzero number marks chromasic.
        spec.portCount = fields.at(1).toUInt();
        spec.protocolVersion = static_cast<std::uint8_t>(fields.at(2).toUInt() & 0xFF);
        spec.chromasic = fields.at(3).toUInt() != 0;
        // A set, so a serial listed twice on one line is stored once.
        std::set<std::uint16_t> serialNumbers;
        for (int i = 4; i < fields.size(); ++i) {
            const QRegularExpressionMatch match = serialPattern().match(fields.at(i));
            if (!match.hasMatch())
                continue;
            const std::uint32_t first = match.captured(1).toUInt(nullptr, 16);
            const std::uint32_t last =
                match.captured(2).isEmpty() ? first : match.captured(2).toUInt(nullptr, 16);
            // The counter is 32-bit so a range ending at 0xFFFF stops instead of wrapping; a range
            // whose end is below its start adds nothing.
            for (std::uint32_t serial = first; serial <= last; ++serial)
                serialNumbers.insert(static_cast<std::uint16_t>(serial));
        }

        const int row = static_cast<int>(m_rows.size());
        m_rows.push_back(spec);
        // A serial listed by two types ends up mapped to the later row.
        for (const std::uint16_t serial : serialNumbers)
            m_serialNumbers[serial] = row;
        m_names.emplace(cleaned, row);
    }
    m_listRowCount = static_cast<int>(m_rows.size());
    endResetModel();
}

QModelIndex KinetPowerSupplyLibrary::indexForTypeName(const QString &name) const
{
    const auto found = m_names.find(cleanName(name));
    return found == m_names.end() ? QModelIndex() : index(found->second, 0);
}

QModelIndex KinetPowerSupplyLibrary::indexForSerialNumber(std::uint16_t serialNumber) const
{
    const auto found = m_serialNumbers.find(serialNumber);
    return found == m_serialNumbers.end() ? QModelIndex() : index(found->second, 0);
}

// A name whose cleaned form already exists, parsed or added, is ignored. Project rows record no
// serial numbers.
void KinetPowerSupplyLibrary::addKinetPowerSupplySpecFromProject(const KinetPowerSupplySpec &spec)
{
    if (indexForTypeName(spec.name).isValid())
        return;
    const int row = static_cast<int>(m_rows.size());
    beginInsertRows(QModelIndex(), row, row);
    m_rows.push_back(spec);
    m_names.emplace(cleanName(spec.name), row);
    endInsertRows();
}

// Rows from m_listRowCount on are the project's; the serial map needs no change since only parsed
// rows have serials.
void KinetPowerSupplyLibrary::removeProjectKinetPowerSupplySpecs()
{
    const int rows = static_cast<int>(m_rows.size());
    if (rows <= m_listRowCount)
        return;
    beginRemoveRows(QModelIndex(), m_listRowCount, rows - 1);
    m_rows.resize(std::size_t(m_listRowCount));
    for (auto it = m_names.begin(); it != m_names.end();) {
        if (it->second >= m_listRowCount)
            it = m_names.erase(it);
        else
            ++it;
    }
    endRemoveRows();
}

int KinetPowerSupplyLibrary::rowCount(const QModelIndex &) const
{
    return static_cast<int>(m_rows.size());
}

// DisplayRole and NameRole both give the name; the version goes out as int so the variant holds a
// number rather than a char.
QVariant KinetPowerSupplyLibrary::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() < 0 || std::size_t(index.row()) >= m_rows.size())
        return QVariant();
    const KinetPowerSupplySpec &spec = m_rows[std::size_t(index.row())];
    switch (role) {
    case Qt::DisplayRole:
    case NameRole: return spec.name;
    case PortCountRole: return spec.portCount;
    case ProtocolVersionRole: return int(spec.protocolVersion);
    case ChromasicRole: return spec.chromasic;
    default: return QVariant();
    }
}

// Sorting on column 0 is set before any source model, and the dynamic filter keeps rows ordered as
// the library resets or grows.
KinetPowerSupplyLibrarySortProxy::KinetPowerSupplyLibrarySortProxy(QObject *parent)
    : QSortFilterProxyModel(parent)
{
    sort(0, Qt::AscendingOrder);
    setDynamicSortFilter(true);
}

bool KinetPowerSupplyLibrarySortProxy::lessThan(const QModelIndex &left,
                                                const QModelIndex &right) const
{
    // An index without a model compares as an empty name.
    const QString a = left.model() ? left.data(Qt::DisplayRole).toString() : QString();
    const QString b = right.model() ? right.data(Qt::DisplayRole).toString() : QString();
    return strCmpNumSensitive(a, b, CaseInsensitiveUpperFirst);
}
