/*
 * Stores a browser path as one byte array of eight-byte keys, each written low byte first by
 * push_back and rebuilt by keyValueAt for at, contains and ordering. The length comes from the
 * byte count, so pop_back truncates by whole keys. toString names the keys through one
 * process-wide function pointer held in an atomic, which setKeyNameFunction swaps and
 * keyNameFunction reads. load and save stream the raw bytes unchanged.
 */
#include "model/editor_state/browser_model_path.h"

#include <atomic>

#include <QStringList>

#include "frelm_core/stream.h"

namespace {

constexpr int KeySize = 8;

// Constant-initialised, so that an installation made by another library's static
// initialiser before main is never overwritten by this one's.
std::atomic<BrowserModelPath::KeyNameFunction> installedKeyNameFunction{nullptr};

// Rebuilds key index from its eight bytes, walking from offset 7 down to 0 and shifting each time,
// so bytes 02 01 00 00 00 00 00 00 give 0x0102. The index must be below getLength.
std::uint64_t keyValueAt(const QByteArray &keys, int index)
{
    std::uint64_t value = 0;
    for (int i = KeySize - 1; i >= 0; --i)
        value = (value << 8) | static_cast<std::uint8_t>(keys[index * KeySize + i]);
    return value;
}

} // namespace

void BrowserModelPath::push_back(const FixOrGroupKey &key)
{
    // Low byte first: the value 0x0102 is appended as 02 01 followed by six zero bytes.
    std::uint64_t value = key.value();
    char bytes[KeySize];
    for (char &byte : bytes) {
        byte = static_cast<char>(value & 0xFF);
        value >>= 8;
    }
    m_keys.append(bytes, KeySize);
}

void BrowserModelPath::pop_back(unsigned int count)
{
    const unsigned int length = static_cast<unsigned int>(getLength());
    // Checking count against length first keeps length - count from wrapping as unsigned. With
    // three keys, a count of 1 keeps 16 bytes and a count of 5 empties the path.
    m_keys.truncate(count >= length ? 0 : static_cast<int>((length - count) * KeySize));
}

int BrowserModelPath::getLength() const
{
    return m_keys.size() / KeySize;
}

FixOrGroupKey BrowserModelPath::at(unsigned int index) const
{
    if (index >= static_cast<unsigned int>(getLength()))
        return FixOrGroupKey();
    return FixOrGroupKey(keyValueAt(m_keys, static_cast<int>(index)));
}

FixOrGroupKey BrowserModelPath::back() const
{
    const int length = getLength();
    // On an empty path, length - 1 would be -1 and wrap to a huge index, so the empty case returns
    // the all-zero key itself.
    return length == 0 ? FixOrGroupKey() : at(static_cast<unsigned int>(length - 1));
}

bool BrowserModelPath::contains(const FixOrGroupKey &key) const
{
    const std::uint64_t wanted = key.value();
    for (int i = 0; i < getLength(); ++i) {
        if (keyValueAt(m_keys, i) == wanted)
            return true;
    }
    return false;
}

bool BrowserModelPath::operator<(const BrowserModelPath &other) const
{
    const int length = getLength();
    const int otherLength = other.getLength();
    // Compares only up to the shorter path. For [5] against [5, 2] the loop finds no difference,
    // and the shorter length decides, so [5] sorts first.
    for (int i = 0; i < length && i < otherLength; ++i) {
        const std::uint64_t mine = keyValueAt(m_keys, i);
        const std::uint64_t theirs = keyValueAt(other.m_keys, i);
        if (mine != theirs)
            return mine < theirs;
    }
    return length < otherLength;
}

QString BrowserModelPath::toString() const
{
    // Read once before the loop, so every key is named by the same function even if another thread
    // installs a new one meanwhile.
    const KeyNameFunction nameOf = keyNameFunction();
    QStringList names;
    for (int i = 0; i < getLength(); ++i)
        names << (nameOf ? nameOf(at(static_cast<unsigned int>(i))) : QString());
    return names.join(QStringLiteral(" > "));
}

BrowserModelPath::KeyNameFunction BrowserModelPath::setKeyNameFunction(KeyNameFunction function)
{
    return installedKeyNameFunction.exchange(function);
}

BrowserModelPath::KeyNameFunction BrowserModelPath::keyNameFunction()
{
    return installedKeyNameFunction.load();
}

// Takes the stored bytes as they are; getLength ignores any tail shorter than a key.
void BrowserModelPath::load(InStream &in)
{
    in >> m_keys;
}

void BrowserModelPath::save(OutStream &out) const
{
    out << m_keys;
}
