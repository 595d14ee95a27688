# Fails when a file in src/ includes a header of a layer above its own.
#
#   cmake -DSOURCE_DIR=<checkout>/src -P CheckLayers.cmake
#
# The layers, bottom to top; a file may include its own layer and those below:
#   platform < model < catalogue, datasheet < rules < setup, add, grid, edit, output, update
#   < widgets < the forms (every <folder>/ui) < app (app and app/ui).
# Lumenpick (candela) is a library of its own: it includes nothing of the
# program, and only the forms and the app include it.

set(rank_platform 0)
set(rank_model 1)
set(rank_catalogue 2)
set(rank_datasheet 2)
set(rank_rules 3)
foreach(feature setup add grid edit output update)
  set(rank_${feature} 4)
endforeach()
set(rank_widgets 5)
set(rank_candela 5)
set(rank_forms 6)
set(rank_app 7)

if(NOT SOURCE_DIR)
  message(FATAL_ERROR "Give -DSOURCE_DIR=<the src folder>")
endif()

# The layer of a path below src/ ("model/Project.h", "grid/ui/GridForm.h");
# empty when the folder is not a layer.
function(layer_of path out_rank out_folder)
  string(REGEX MATCH "^([^/]+)/(ui/)?" head "${path}")
  set(folder "${CMAKE_MATCH_1}")
  set(ui "${CMAKE_MATCH_2}")
  set(${out_folder} "${folder}" PARENT_SCOPE)
  if(NOT DEFINED rank_${folder})
    set(${out_rank} "" PARENT_SCOPE)
  elseif(ui AND NOT folder STREQUAL "app")
    set(${out_rank} ${rank_forms} PARENT_SCOPE)
  else()
    set(${out_rank} ${rank_${folder}} PARENT_SCOPE)
  endif()
endfunction()

file(GLOB_RECURSE files RELATIVE "${SOURCE_DIR}" "${SOURCE_DIR}/*.h" "${SOURCE_DIR}/*.cpp")
list(SORT files)
set(violations 0)
set(unknown 0)
foreach(file IN LISTS files)
  layer_of("${file}" file_rank file_folder)
  if(file_rank STREQUAL "")
    message("${file}: the folder ${file_folder} is no known layer; add it to CheckLayers.cmake")
    math(EXPR unknown "${unknown} + 1")
    continue()
  endif()
  file(STRINGS "${SOURCE_DIR}/${file}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"[^\"]+/[^\"]+\"")
  foreach(line IN LISTS lines)
    string(REGEX MATCH "\"([^\"]+)\"" _ "${line}")
    set(included "${CMAKE_MATCH_1}")
    layer_of("${included}" included_rank included_folder)
    if(included_rank STREQUAL "")
      continue() # not one of ours (a relative path or a library header)
    endif()
    set(upward FALSE)
    if(file_folder STREQUAL "candela" AND NOT included_folder STREQUAL "candela")
      set(upward TRUE)
    elseif(included_folder STREQUAL "candela" AND file_rank LESS ${rank_forms})
      set(upward TRUE)
    elseif(included_rank GREATER file_rank)
      set(upward TRUE)
    endif()
    if(upward)
      message("${file}: includes \"${included}\", a layer above its own")
      math(EXPR violations "${violations} + 1")
    endif()
  endforeach()
endforeach()

list(LENGTH files count)
if(violations GREATER 0 OR unknown GREATER 0)
  message(FATAL_ERROR "${violations} upward include(s), ${unknown} file(s) outside the layers, in ${count} files")
endif()
message("No upward include in ${count} files")
