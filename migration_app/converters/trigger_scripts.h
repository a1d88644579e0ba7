#pragma once

// Lua scripts of version-1 conditions and actions, which version 2 keeps as trigger scripts
// that conditions and actions name by id.

#include <cstdint>
#include <string>

namespace Converters {

// Makes a trigger script of the version-1 script (UTF-8), rewritten for the version-2 Lua
// interface, numbered and named after its new id ("Condition 3" for id 2). Every call makes
// a new script. When the project holds no more scripts, says so and answers 0xFFFFFFFF: the
// condition or action then names no script.
std::uint32_t getQuorvelTriggerScriptId(const std::string &script, std::uint32_t triggerNumber,
                                        bool isAction);

} // namespace Converters
