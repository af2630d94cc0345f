include(QavoJava)

# The desktop host's class-data archive: the classes its VM loads to start (host-classes.lst,
# refreshed by scripts/host-class-list.sh), taken from the project's jars. The VM maps it in place of
# the JDK's default archive of classes the host mostly never loads. It holds for the class path
# it was made from (the jars of build/lib in sorted order, as the host lists them; named in
# qavo-host.jsa.classpath) and for the JDK that made it; the host passes it only for that class
# path, and the VM ignores an archive that does not match.
if(NOT ANDROID)
  set(qavo_host_jars)
  set(qavo_host_jar_targets)
  foreach(jar qavo_android_jar qavo_bridge_jar qavo_platform_sdk_jar)
    if(TARGET ${jar})
      get_target_property(jar_file ${jar} JAR_FILE)
      list(APPEND qavo_host_jars ${jar_file})
      list(APPEND qavo_host_jar_targets ${jar})
    endif()
  endforeach()
  list(SORT qavo_host_jars)
  string(REPLACE ";" ":" qavo_host_class_path "${qavo_host_jars}")
  set(QAVO_HOST_CLASS_LIST ${PROJECT_SOURCE_DIR}/standins/desktop/host-classes.lst
    CACHE INTERNAL "The classes the desktop host's class-data archive holds")
  set(qavo_host_archive ${CMAKE_LIBRARY_OUTPUT_DIRECTORY}/qavo-host.jsa)
  # The jars it is made from, for the host to tell whether it holds for its class path.
  file(WRITE ${qavo_host_archive}.classpath "${qavo_host_class_path}\n")
  add_custom_command(OUTPUT ${qavo_host_archive}
    COMMAND ${CMAKE_COMMAND} -E rm -f ${qavo_host_archive}
    COMMAND ${Java_JAVA_EXECUTABLE} -Xshare:dump -XX:+UseSerialGC
            -XX:SharedClassListFile=${QAVO_HOST_CLASS_LIST} -XX:SharedArchiveFile=${qavo_host_archive}
            -cp ${qavo_host_class_path}
    DEPENDS ${qavo_host_jars} ${qavo_host_jar_targets} ${QAVO_HOST_CLASS_LIST}
    COMMENT "Archiving the desktop host's start-up classes"
    VERBATIM)
  add_custom_target(qavo_host_archive ALL DEPENDS ${qavo_host_archive})
  set_target_properties(qavo_host_archive PROPERTIES
    QAVO_ARCHIVE_FILE ${qavo_host_archive} QAVO_CLASS_PATH "${qavo_host_class_path}")
endif()
