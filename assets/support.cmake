# The support site's documents, authored in server/documents, go into the pack under Support/.
file(GLOB_RECURSE bb_support_documents CONFIGURE_DEPENDS RELATIVE ${CMAKE_SOURCE_DIR}/server/documents
  ${CMAKE_SOURCE_DIR}/server/documents/*)
set(bb_support_outputs)
foreach(file IN LISTS bb_support_documents)
  set(out ${BB_ASSET_PACK_DIR}/Support/${file})
  add_custom_command(OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${CMAKE_SOURCE_DIR}/server/documents/${file} ${out}
    DEPENDS ${CMAKE_SOURCE_DIR}/server/documents/${file} VERBATIM)
  list(APPEND bb_support_outputs ${out})
endforeach()
add_custom_target(bb_support_documents DEPENDS ${bb_support_outputs})
add_dependencies(bb_assets bb_support_documents)
