# tumbix_engine_module(name <link items>) builds engine/<name>/*.cpp into tumbix_<name>.
# A module without sources yet becomes an interface library, so the build graph stays whole
# while modules are being written.
set(TUMBIX_ENGINE_MODULES "")

function(tumbix_engine_module name)
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/engine/${name}/*.cpp ${CMAKE_SOURCE_DIR}/engine/${name}/*.c)
  # Sources of one platform: web_* only in the browser build, sqlite_* only on desktop.
  if(EMSCRIPTEN)
    list(FILTER sources EXCLUDE REGEX "/sqlite_[^/]*$")
  else()
    list(FILTER sources EXCLUDE REGEX "/web_[^/]*$")
  endif()
  if(sources)
    add_library(tumbix_${name} STATIC ${sources})
    target_include_directories(tumbix_${name} PUBLIC ${CMAKE_SOURCE_DIR})
    target_link_libraries(tumbix_${name} ${ARGN})
  else()
    add_library(tumbix_${name} INTERFACE)
    target_include_directories(tumbix_${name} INTERFACE ${CMAKE_SOURCE_DIR})
    set(items ${ARGN})
    list(REMOVE_ITEM items PUBLIC PRIVATE)
    target_link_libraries(tumbix_${name} INTERFACE ${items})
  endif()
  set(TUMBIX_ENGINE_MODULES ${TUMBIX_ENGINE_MODULES} tumbix_${name} PARENT_SCOPE)
endfunction()

# Components register their fields from static initialisers, so every object file of these
# libraries must reach the program even when nothing in it names them.
function(tumbix_link_whole target)
  set(items "")
  foreach(lib ${ARGN})
    get_target_property(kind ${lib} TYPE)
    if(kind STREQUAL "STATIC_LIBRARY")
      list(APPEND items ${lib})
    endif()
  endforeach()
  list(REMOVE_DUPLICATES items)
  target_link_libraries(${target} PRIVATE -Wl,--whole-archive ${items} -Wl,--no-whole-archive ${ARGN})
endfunction()
