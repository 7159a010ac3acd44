# The pack's manifest, written after every other asset: each file's size, and the SHA-256 of the
# files start-up parses and of the vision models, which the app checks at start (core/PackCheck).
add_custom_target(bb_pack_manifest ALL
  COMMAND ${CMAKE_COMMAND} -DPACK=${BB_ASSET_PACK_DIR} -P ${CMAKE_SOURCE_DIR}/tools/pack/WriteManifest.cmake
  COMMENT "Writing the pack's manifest" VERBATIM)
add_dependencies(bb_pack_manifest bb_assets)
