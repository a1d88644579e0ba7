#pragma once

#include <cstdint>

#include <QByteArray>
#include <QString>

#include "frelm_core/tag_registry.h"
#include "model/keys/fix_or_group_key.h"
#include "project_store/schema/class_tags.h"

class InStream;
class OutStream;

// A place in the project browser: the chain of targets from the top of the browser tree
// down to one entry. The keys are held as their eight little-endian bytes each (type byte
// first) in one implicitly shared byte array, so copies are cheap.
class BrowserModelPath
{
    STREAM_VALUE_TAG(Quorvel::Tag::BrowserModelPath)

public:
    void push_back(const FixOrGroupKey &key);
    // Removes the last count keys; all of them when the path holds no more.
    void pop_back(unsigned int count);

    // Whole keys only: trailing bytes that make no whole key are not counted.
    int getLength() const;
    // The all-zero key for an index at or past the end.
    FixOrGroupKey at(unsigned int index) const;
    // The all-zero key for an empty path.
    FixOrGroupKey back() const;
    bool contains(const FixOrGroupKey &key) const;

    bool operator==(const BrowserModelPath &other) const { return m_keys == other.m_keys; }
    bool operator!=(const BrowserModelPath &other) const { return m_keys != other.m_keys; }
    // Key by key as unsigned 64-bit values; a path sorts before its extensions.
    bool operator<(const BrowserModelPath &other) const;

    // The display names of the keys joined by " > ", each as the installed key-name
    // function gives it (the empty text while none is installed).
    QString toString() const;

    // Names one key for toString. The names of targets come from the display names, which
    // are built on top of the whole model and so cannot be called from here: the program's
    // display names install their function before main runs (a test may install its own).
    using KeyNameFunction = QString (*)(const FixOrGroupKey &key);
    // Installs the function (null: none) and answers the one it replaces.
    static KeyNameFunction setKeyNameFunction(KeyNameFunction function);
    static KeyNameFunction keyNameFunction();

    void load(InStream &in);
    void save(OutStream &out) const;

private:
    QByteArray m_keys;
};
