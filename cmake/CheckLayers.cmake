# Checks that the folders under src/ include only the layers below them:
#
#   util < store, places < export < collect < sources < run < browser < ui < startup
#
# (export, collect and the rest may use any layer to their left that the table
# names). A header that reaches back up, such as a driver including the run
# controller, fails the build.
#
#   cmake -DSOURCE_DIR=<src folder> -P CheckLayers.cmake

cmake_minimum_required(VERSION 3.25)

if(NOT SOURCE_DIR)
    message(FATAL_ERROR "SOURCE_DIR is not set")
endif()

# What each folder may include besides itself.
set(allowed_util "")
set(allowed_store util)
set(allowed_places util)
set(allowed_export util store)
set(allowed_collect util store places)
set(allowed_sources util store places collect)
set(allowed_run util store places collect sources)
set(allowed_browser util collect sources)
set(allowed_ui util store places export collect sources run browser)
set(allowed_startup util store places export collect sources run browser ui)

set(layers util store places export collect sources run browser ui startup)

file(GLOB folders LIST_DIRECTORIES true RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/*)
set(violations "")
foreach(folder IN LISTS folders)
    if(NOT IS_DIRECTORY ${SOURCE_DIR}/${folder})
        continue()
    endif()
    if(NOT folder IN_LIST layers)
        string(APPEND violations "\n  src/${folder}/ is in no layer: add it to cmake/CheckLayers.cmake")
        continue()
    endif()
    file(GLOB_RECURSE files ${SOURCE_DIR}/${folder}/*.h ${SOURCE_DIR}/${folder}/*.cpp)
    foreach(file IN LISTS files)
        file(STRINGS ${file} includes REGEX "^[ \t]*#[ \t]*include[ \t]+\"[a-z]+/")
        foreach(line IN LISTS includes)
            string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]+\"([a-z]+)/.*" "\\1" target "${line}")
            if(target STREQUAL folder OR target IN_LIST allowed_${folder})
                continue()
            endif()
            file(RELATIVE_PATH shown ${SOURCE_DIR} ${file})
            string(STRIP "${line}" line)
            string(APPEND violations "\n  src/${shown}: ${line} (${folder}/ may not include ${target}/)")
        endforeach()
    endforeach()
endforeach()

if(violations)
    message(FATAL_ERROR "Includes that point back up the layers:${violations}")
endif()
