# The rooms of the code: base < schematic < compare < readers < driver. Each room is one static library
# whose sources are listed by name in the room's CMakeLists.txt, and it links only the rooms
# below it.
#
# The rule is enforced by the compiler: a room's sources do not see the source tree itself but
# a view of it (build/rooms/<room>/) that holds links to the room and the rooms below it, and
# nothing else. An #include "driver/..." in schematic/ fails to compile with "No such file or
# directory".
function(wirebrief_room room)
    cmake_parse_arguments(ARG "" "" "SOURCES;BELOW;LIBRARIES" ${ARGN})
    set(view ${PROJECT_BINARY_DIR}/rooms/${room})
    file(REMOVE_RECURSE ${view})
    file(MAKE_DIRECTORY ${view})
    foreach(visible ${room} ${ARG_BELOW})
        file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${visible} ${view}/${visible} SYMBOLIC)
    endforeach()
    add_library(wirebrief_${room} STATIC ${ARG_SOURCES})
    target_include_directories(wirebrief_${room} PUBLIC ${view})
    foreach(below ${ARG_BELOW})
        target_link_libraries(wirebrief_${room} PUBLIC wirebrief_${below})
    endforeach()
    if(ARG_LIBRARIES)
        target_link_libraries(wirebrief_${room} PUBLIC ${ARG_LIBRARIES})
    endif()
endfunction()
