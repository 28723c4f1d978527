#!/usr/bin/env bash
# A Q_OBJECT header added under src/ after the build folder was configured must be moc'ed by the
# next build, with nothing done to the build folder by hand. Shown on a small project laid out
# as this one (a globbed static library with AUTOMOC and a program that links it) that uses the
# same CMake module, and checked on the real build folder: its AUTOMOC step lists the file that
# holds the library's sources among its inputs.
set -euo pipefail
source_dir=$1
build_dir=$2
cmake=${3:-cmake}
generator=${4:-Ninja}

fail() { echo "FAIL: $*" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
project=$work/project
mkdir -p "$project/src/a"

cat >"$project/CMakeLists.txt" <<CMAKE
cmake_minimum_required(VERSION 3.25)
project(newheader LANGUAGES CXX)
set(CMAKE_CXX_STANDARD 20)
set(CMAKE_AUTOMOC ON)
find_package(Qt6 6.4 REQUIRED COMPONENTS Core)
include("$source_dir/cmake/modules/AutogenFollowsSources.cmake")
file(GLOB_RECURSE CORE_SOURCES CONFIGURE_DEPENDS src/*/*.cpp src/*/*.h)
add_library(core STATIC \${CORE_SOURCES})
target_include_directories(core PUBLIC src)
target_link_libraries(core PUBLIC Qt6::Core)
autogen_follows_sources(core)
add_executable(prog main.cpp)
target_link_libraries(prog PRIVATE core)
CMAKE

# A QObject class in a header of its own and its source.
qobject_class() {
  cat >"$project/src/a/$1.h" <<HEADER
#pragma once
#include <QObject>
class $1 : public QObject
{
    Q_OBJECT

public:
    $1();

signals:
    void changed();
};
HEADER
  printf '#include "%s.h"\n%s::%s() = default;\n' "$1" "$1" "$1" >"$project/src/a/$1.cpp"
}
# The program names the classes through their meta-objects, which only moc writes.
program() {
  {
    for class in "$@"; do printf '#include "a/%s.h"\n' "$class"; done
    printf '#include <cstdio>\nint main()\n{\n'
    for class in "$@"; do
      printf '    {\n        %s object;\n        std::puts(object.metaObject()->className());\n    }\n' \
        "$class"
    done
    printf '}\n'
  } >"$project/main.cpp"
}

qobject_class First
program First
"$cmake" -S "$project" -B "$work/build" -G "$generator" >"$work/log" 2>&1 \
  || { cat "$work/log"; fail "the small project does not configure"; }
"$cmake" --build "$work/build" >"$work/log" 2>&1 || { cat "$work/log"; fail "the first build fails"; }
[ "$("$work/build/prog")" = First ] || fail "the first build's program does not run"

# After configuring and building: a new header with Q_OBJECT, then a plain build.
qobject_class Second
program First Second
"$cmake" --build "$work/build" >"$work/log" 2>&1 \
  || { cat "$work/log"; fail "a Q_OBJECT header added after configuring is not moc'ed"; }
[ "$("$work/build/prog" | tr '\n' ' ')" = "First Second " ] \
  || fail "the program with the added class does not run"

# The real build: the library's AUTOMOC step reads the file that lists its sources.
deps=$build_dir/farunacore_autogen/deps
[ -f "$deps" ] || fail "$deps is missing: the library has not been built"
grep -q "autogen-sources/farunacore.cmake" "$deps" \
  || fail "the library's AUTOMOC step does not follow its list of sources"
echo "ok"
