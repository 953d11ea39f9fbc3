# The libraries of a statically linked build (WIREBRIEF_STATIC), as the same targets that
# pkg-config gives a dynamic build (PkgConfig::LIBZIP, PkgConfig::EXPAT, PkgConfig::UTF8PROC,
# PkgConfig::LIBYAML),
# with the libraries that their static archives need in turn. WIREBRIEF_DEPS_PREFIX comes first;
# a cross build looks nowhere else but in its toolchain's own directory.
if(NOT WIREBRIEF_DEPS_PREFIX)
    message(FATAL_ERROR "WIREBRIEF_STATIC needs WIREBRIEF_DEPS_PREFIX (scripts/build-deps.sh)")
endif()
set(pkg_config_path ${WIREBRIEF_DEPS_PREFIX}/lib/pkgconfig)
if(CMAKE_CROSSCOMPILING)
    list(APPEND pkg_config_path ${CMAKE_FIND_ROOT_PATH}/lib/pkgconfig)
    string(REPLACE ";" ":" pkg_config_path "${pkg_config_path}")
    set(ENV{PKG_CONFIG_LIBDIR} "${pkg_config_path}")
else()
    string(REPLACE ";" ":" pkg_config_path "${pkg_config_path}")
    set(ENV{PKG_CONFIG_PATH} "${pkg_config_path}")
endif()
find_package(PkgConfig REQUIRED)

function(wirebrief_static_library prefix module)
    pkg_check_modules(${prefix} REQUIRED ${module})
    add_library(PkgConfig::${prefix} INTERFACE IMPORTED GLOBAL)
    target_include_directories(PkgConfig::${prefix} INTERFACE ${${prefix}_STATIC_INCLUDE_DIRS})
    target_compile_options(PkgConfig::${prefix} INTERFACE ${${prefix}_STATIC_CFLAGS_OTHER})
    target_link_directories(PkgConfig::${prefix} INTERFACE ${${prefix}_STATIC_LIBRARY_DIRS})
    target_link_libraries(PkgConfig::${prefix} INTERFACE ${${prefix}_STATIC_LIBRARIES})
endfunction()

wirebrief_static_library(LIBZIP libzip)
wirebrief_static_library(EXPAT expat)
wirebrief_static_library(UTF8PROC libutf8proc)
wirebrief_static_library(LIBYAML yaml-0.1)
# The headers declare their functions as a DLL's unless told that the library is static.
target_compile_definitions(PkgConfig::LIBZIP INTERFACE ZIP_STATIC)
target_compile_definitions(PkgConfig::EXPAT INTERFACE XML_STATIC)
target_compile_definitions(PkgConfig::UTF8PROC INTERFACE UTF8PROC_STATIC)
target_compile_definitions(PkgConfig::LIBYAML INTERFACE YAML_DECLARE_STATIC)

add_link_options(-static)
