#pragma once
// The record's members, once: each one's name in the file, where it sits in
// GameSettings and what a new player's record holds. The defaults, the
// comparison and the JSON encoding all walk this table.
#include <cstdint>
#include <span>
#include <string_view>
#include <variant>

#include "core/Settings.h"

namespace kelvarro {

using WholeMember = Field<std::int64_t> GameSettings::*;
using RealMember = Field<double> GameSettings::*;
using FlagMember = Field<bool> GameSettings::*;
using RecordMemberRef =
    std::variant<WholeMember, RealMember, FlagMember, MachineCounts GameSettings::*,
                 MachineFlags GameSettings::*, PirateJackpot GameSettings::*, AdFlags GameSettings::*,
                 TextList GameSettings::*, SpinUnderWay GameSettings::*>;

// What a new player's record holds in a plain member.
struct FreshValue {
    enum class From {
        Absent,      // nothing: the member is only written once the game sets it
        Value,       // value
        SecondsAgo,  // the current time less value seconds
    };
    From from = From::Absent;
    double value = 0;
};

struct RecordMember {
    std::string_view name;
    RecordMemberRef member;
    FreshValue fresh{};  // nested objects have theirs of their own
};

// In the order they are written.
std::span<const RecordMember> recordMembers();

}  // namespace kelvarro
