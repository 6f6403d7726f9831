# Run by cpack on its staging tree before it makes the package, with the CPACK_ variables of
# deb.cmake: adds the Debian changelog, which only the package carries, and strips the ELF files
# of the compiler's notes, as Debian's own packaging does.
set(root "${CPACK_TEMPORARY_INSTALL_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX}")
file(COPY "${CPACK_KESTRIN_CHANGELOG}" DESTINATION "${root}/${CPACK_KESTRIN_DOC_DIR}"
  FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
foreach(elf IN LISTS CPACK_KESTRIN_ELF_FILES)
  execute_process(COMMAND strip --remove-section=.comment --remove-section=.note "${root}/${elf}"
    COMMAND_ERROR_IS_FATAL ANY)
endforeach()
