# cmake -DSOURCE_DIR=<tree> -P check_signal_waits.cmake
# Fails on a signal awaited through QCoro's own wait, `qCoro(obj, &Class::signal
# [, timeout])` or `qCoroSignalListener(...)`: it resumes its coroutine once
# per emission posted before the first ran, the later ones on an awaiter
# already freed, and never when the sender goes. Await base::nextSignal.
# `qCoro(obj)` alone (a reply, a process, a timer) is another wait and passes.
cmake_minimum_required(VERSION 3.25)

file(GLOB_RECURSE sources RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/*.h ${SOURCE_DIR}/*.cpp)
# One argument, then a comma at the call's own level: arguments may hold calls
# two levels deep (`gate.get()`, `std::chrono::milliseconds(f(x))`).
set(inner "\\(([^()]|\\([^()]*\\))*\\)")
set(signal_wait "qCoro[ \t\r\n]*\\(([^(),;]|${inner})*,")
set(violations)
foreach(source IN LISTS sources)
  if(source MATCHES "^(build[^/]*|\\.git|node_modules|third_party)/" OR source STREQUAL "base/next_signal.h")
    continue()
  endif()
  file(READ ${SOURCE_DIR}/${source} text)
  if(NOT text MATCHES "qCoro")
    continue()
  endif()
  string(REGEX MATCHALL "${signal_wait}|qCoroSignalListener[ \t\r\n]*\\(" hits "${text}")
  foreach(hit IN LISTS hits)
    string(REGEX REPLACE "[ \t\r\n]+" " " hit "${hit}")
    list(APPEND violations "${source}: ${hit}")
  endforeach()
endforeach()
if(violations)
  list(REMOVE_DUPLICATES violations)
  list(JOIN violations "\n  " listed)
  message(FATAL_ERROR "a signal awaited through QCoro's own wait; await base::nextSignal(obj, &Class::signal[, limit]):\n  ${listed}")
endif()
