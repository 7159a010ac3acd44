# cmake -DSOURCE_DIR=<repository> -P CheckLayers.cmake
# Fails when a file includes one of a higher layer. The house stands in this order, each layer
# including only those below it: the platform layer stands in for the engine and the operating
# system, core is what every feature uses, the features build on each other, the shell
# orchestrates them and app hosts it all. The backend stands on the platform layer alone, and no
# layer includes the build tools, the tests or the benchmarks.
set(layers platform core detection game collection players shell app)
set(outside tools tests bench fuzz)

function(check_folder folder allowed)
  set(refused ${layers} server ${outside})
  list(REMOVE_ITEM refused ${allowed})
  list(JOIN refused "|" refused_pattern)
  file(GLOB_RECURSE sources ${SOURCE_DIR}/${folder}/*.h ${SOURCE_DIR}/${folder}/*.hpp
       ${SOURCE_DIR}/${folder}/*.cpp ${SOURCE_DIR}/${folder}/*.c)
  foreach(source IN LISTS sources)
    file(STRINGS ${source} lines REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"](${refused_pattern})/")
    foreach(line IN LISTS lines)
      file(RELATIVE_PATH relative ${SOURCE_DIR} ${source})
      string(STRIP "${line}" line)
      string(APPEND found "\n  ${relative}: ${line}")
    endforeach()
  endforeach()
  list(LENGTH sources count)
  math(EXPR checked "${checked} + ${count}")
  set(found "${found}" PARENT_SCOPE)
  set(checked ${checked} PARENT_SCOPE)
endfunction()

set(found "")
set(checked 0)
set(below "")
foreach(layer IN LISTS layers)
  list(APPEND below ${layer})
  set(allowed ${below})
  # The app hosts the embedded backend.
  if(layer STREQUAL "app")
    list(APPEND allowed server)
  endif()
  check_folder(${layer} "${allowed}")
endforeach()
check_folder(server "platform;server")

if(found)
  list(JOIN layers " < " order)
  message(FATAL_ERROR "includes of a higher layer (${order}; server on platform alone):${found}")
endif()
message(STATUS "${checked} files include only their own layer and those below it")
