# Generation of object-model code from a schema table. Every generated file is
# a declared byproduct and the generator leaves unchanged files alone, so
# changing a table rebuilds exactly what includes a changed file.
function(omgen_schema schema gen_dir out_sources)
  get_filename_component(stem ${schema} NAME_WE)
  file(READ ${schema} doc)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${schema})
  set(outputs ${gen_dir}/${stem}_SchemaRegistrant.cxx ${gen_dir}/${stem}_om.hxx)
  string(JSON n ERROR_VARIABLE err LENGTH "${doc}" classes)
  if(err)
    message(FATAL_ERROR "${schema}: ${err}")
  endif()
  if(n GREATER 0)
    math(EXPR last "${n} - 1")
    foreach(i RANGE ${last})
      string(JSON cls GET "${doc}" classes ${i} name)
      list(APPEND outputs ${gen_dir}/${stem}/${cls}.om.inc ${gen_dir}/${stem}/${cls}.om.factory.inc)
    endforeach()
  endif()
  set(stamp ${gen_dir}/${stem}.stamp)
  add_custom_command(
    OUTPUT ${stamp}
    BYPRODUCTS ${outputs}
    COMMAND ${Python3_EXECUTABLE} ${OMGEN} ${schema} ${gen_dir}
    COMMAND ${CMAKE_COMMAND} -E touch ${stamp}
    DEPENDS ${schema} ${OMGEN}
    COMMENT "Generating object-model schema ${stem}")
  list(APPEND outputs ${stamp})
  set(${out_sources} ${${out_sources}} ${outputs} PARENT_SCOPE)
endfunction()
