# cmake -DSOURCE_DIR=<repository> -P CheckPlatformIncludes.cmake
# Fails when a file under platform/ includes app code: the platform layer stands in for the
# engine and the operating system, and must build and be tested without the app.
set(app_folders core game players detection collection app server)
list(JOIN app_folders "|" app_pattern)
file(GLOB_RECURSE sources ${SOURCE_DIR}/platform/*.h ${SOURCE_DIR}/platform/*.hpp ${SOURCE_DIR}/platform/*.cpp
     ${SOURCE_DIR}/platform/*.c)
set(found "")
foreach(source IN LISTS sources)
  file(STRINGS ${source} lines REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"](${app_pattern})/")
  foreach(line IN LISTS lines)
    file(RELATIVE_PATH relative ${SOURCE_DIR} ${source})
    string(STRIP "${line}" line)
    string(APPEND found "\n  ${relative}: ${line}")
  endforeach()
endforeach()
if(found)
  message(FATAL_ERROR "platform/ includes app code (${app_pattern}):${found}")
endif()
list(LENGTH sources count)
message(STATUS "${count} platform files include no app code")
