# The floors of the code, bottom first, and for each the floors it may use: those below it,
# nearest first (fpcb and gencad stand side by side, neither below the other). Each floor is a
# folder and a static library, marvane_<floor>, whose sources the folder's CMakeLists.txt
# lists; it is linked with the floors it may use and with no other.
set(MARVANE_FLOORS memory text fpcb gencad convert app)
set(MARVANE_BELOW_memory "")
set(MARVANE_BELOW_text memory)
set(MARVANE_BELOW_fpcb text memory)
set(MARVANE_BELOW_gencad text memory)
set(MARVANE_BELOW_convert fpcb gencad text memory)
set(MARVANE_BELOW_app convert fpcb gencad text memory)

# Adds the libraries of the given floors, bottom first, each linked with the floors below it.
# MARVANE_ROOT is the folder the floors are in.
macro(marvane_add_floors)
  foreach(floor ${ARGV})
    add_subdirectory(${MARVANE_ROOT}/${floor} ${CMAKE_CURRENT_BINARY_DIR}/${floor})
    foreach(lower ${MARVANE_BELOW_${floor}})
      target_link_libraries(marvane_${floor} PUBLIC marvane_${lower})
    endforeach()
  endforeach()
endmacro()

# Fails the build where a floor uses one it may not use. Calls: each floor's library is linked
# whole into a program of its own with only what the library is linked with, so that a call into
# another floor is an undefined reference (and the library may be linked with no other floor).
# Headers: cmake/check_includes.cmake reads the #include lines of every floor's files.
function(marvane_check_floors)
  file(WRITE ${CMAKE_BINARY_DIR}/floor_check.cpp "int main() { return 0; }\n")
  set(files)
  foreach(floor ${MARVANE_FLOORS})
    get_target_property(linked marvane_${floor} LINK_LIBRARIES)
    foreach(library ${linked})
      if(library MATCHES "^marvane_(.*)$" AND NOT CMAKE_MATCH_1 IN_LIST MARVANE_BELOW_${floor})
        message(FATAL_ERROR "marvane_${floor} is linked with ${library}, not a floor below it")
      endif()
    endforeach()
    add_executable(marvane_${floor}_floor_check ${CMAKE_BINARY_DIR}/floor_check.cpp)
    target_link_libraries(marvane_${floor}_floor_check
                          PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,marvane_${floor}>")
    file(GLOB floor_files CONFIGURE_DEPENDS ${MARVANE_ROOT}/${floor}/*.hpp
         ${MARVANE_ROOT}/${floor}/*.cpp)
    list(APPEND files ${floor_files})
  endforeach()
  set(stamp ${CMAKE_BINARY_DIR}/floor_includes.stamp)
  add_custom_command(
    OUTPUT ${stamp}
    COMMAND ${CMAKE_COMMAND} -DMARVANE_ROOT=${MARVANE_ROOT}
            -P ${MARVANE_ROOT}/cmake/check_includes.cmake
    COMMAND ${CMAKE_COMMAND} -E touch ${stamp}
    DEPENDS ${files} ${MARVANE_ROOT}/cmake/check_includes.cmake ${MARVANE_ROOT}/cmake/floors.cmake
    COMMENT "Checking the floors' includes"
    VERBATIM)
  add_custom_target(marvane_floor_includes ALL DEPENDS ${stamp})
endfunction()
