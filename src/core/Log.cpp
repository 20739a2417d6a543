/*
 * The default sink writes by length, since a string_view need not end in a terminator.
 */
#include "core/Log.h"

#include <cstdio>

namespace kelvarro {

Log::Log()
    : sink_([](std::string_view text) {
          std::fwrite(text.data(), 1, text.size(), stderr);
          std::fputc('\n', stderr);
      }) {}

}  // namespace kelvarro
