# Fails when a file in src/ includes a header of a layer above its own, or
# of another folder of its own rank among the features and their forms.
#
#   cmake -DSOURCE_DIR=<checkout>/src -P CheckLayers.cmake
#
# The layers, bottom to top; a file may include its own folder and the layers
# below:
#   platform < model < catalogue < datasheet < rules
#   < setup < add, delete, edit (siblings) < grid, output, update (siblings)
#   < widgets < the forms (every <folder>/ui, ranked as their folders are)
#   < app (app and app/ui).
# Siblings never include each other: what two of them share moves down.
# Lumenpick (candela) is a library of its own: it includes nothing of the
# program, and only the forms and the app include it.

cmake_policy(SET CMP0057 NEW)

set(rank_platform 0)
set(rank_model 1)
set(rank_catalogue 2)
set(rank_datasheet 3)
set(rank_rules 4)
set(rank_setup 5)
foreach(feature add delete edit)
  set(rank_${feature} 6)
endforeach()
foreach(feature grid output update)
  set(rank_${feature} 7)
endforeach()
set(rank_widgets 8)
set(rank_candela 8)
# A form ranks above every folder that is not a form, in its folder's order.
set(forms_base 10)
set(rank_app 30)
# Ranks whose folders are siblings: an include between two of them is sideways.
set(sibling_ranks 6 7)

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
    math(EXPR form_rank "${forms_base} + ${rank_${folder}}")
    set(${out_rank} ${form_rank} PARENT_SCOPE)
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
    set(sideways FALSE)
    if(file_folder STREQUAL "candela" AND NOT included_folder STREQUAL "candela")
      set(upward TRUE)
    elseif(included_folder STREQUAL "candela" AND file_rank LESS ${forms_base})
      set(upward TRUE)
    elseif(included_rank GREATER file_rank)
      set(upward TRUE)
    elseif(included_rank EQUAL file_rank AND NOT included_folder STREQUAL file_folder)
      math(EXPR base_rank "${file_rank} % ${forms_base}")
      if(base_rank IN_LIST sibling_ranks)
        set(sideways TRUE)
      endif()
    endif()
    if(upward)
      message("${file}: includes \"${included}\", a layer above its own")
      math(EXPR violations "${violations} + 1")
    elseif(sideways)
      message("${file}: includes \"${included}\", a sibling of its own rank")
      math(EXPR violations "${violations} + 1")
    endif()
  endforeach()
endforeach()

list(LENGTH files count)
if(violations GREATER 0 OR unknown GREATER 0)
  message(FATAL_ERROR "${violations} upward or sideways include(s), ${unknown} file(s) outside the layers, in ${count} files")
endif()
message("No upward or sideways include in ${count} files")
