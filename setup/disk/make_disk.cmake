# Puts the install disk together (run by the setup_install_disk target).
#   DISK        the folder to fill (emptied first)
#   FILES       a list, one file a line: "<source>|<path on the disk>|<c or p>|<x or ->"
#               c: compressed with mscompress, the last letter of the name
#               becoming "_" and stored in the header as COMPRESS.EXE does;
#               x: a program
#   GROUPS      the installed names of the program-group items, comma-separated
#   INSTALLER   the setup program, put on the disk but not listed
#   MSCOMPRESS  the mscompress program

if(NOT DISK OR NOT FILES OR NOT MSCOMPRESS)
  message(FATAL_ERROR "make_disk.cmake needs DISK, FILES and MSCOMPRESS")
endif()
file(REMOVE_RECURSE ${DISK})
file(MAKE_DIRECTORY ${DISK})
set(work ${DISK}.work)
file(REMOVE_RECURSE ${work})
file(MAKE_DIRECTORY ${work})

set(program_mode OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(data_mode OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)

# Compresses `source` into `target_folder` under the disk name; sets
# `disk_name` in the caller.
function(compress source name target_folder)
  string(LENGTH "${name}" length)
  math(EXPR stem_length "${length} - 1")
  string(SUBSTRING "${name}" 0 ${stem_length} stem)
  string(SUBSTRING "${name}" ${stem_length} 1 letter)
  file(COPY_FILE ${source} ${work}/${name})
  execute_process(COMMAND ${MSCOMPRESS} ${work}/${name} RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "mscompress failed on ${source}")
  endif()
  file(RENAME ${work}/${name}_ ${target_folder}/${stem}_)
  # mscompress appends "_" and stores no letter; the original disks
  # replace the last letter and store it at offset 9 of the header.
  execute_process(
    COMMAND sh -c "printf '%s' \"$1\" | dd of=\"$2\" bs=1 seek=9 count=1 conv=notrunc status=none"
            sh "${letter}" "${target_folder}/${stem}_"
    RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "could not store the name's last letter in ${stem}_")
  endif()
  file(REMOVE ${work}/${name})
  set(disk_name "${stem}_" PARENT_SCOPE)
endfunction()

file(STRINGS ${FILES} lines)
set(values "")
foreach(line IN LISTS lines)
  if(line STREQUAL "")
    continue()
  endif()
  string(REPLACE "|" ";" parts "${line}")
  list(GET parts 0 source)
  list(GET parts 1 path)
  list(GET parts 2 packing)
  list(GET parts 3 kind)
  get_filename_component(folder "${path}" DIRECTORY)
  get_filename_component(name "${path}" NAME)
  set(target_folder ${DISK})
  if(folder)
    set(target_folder ${DISK}/${folder})
    file(MAKE_DIRECTORY ${target_folder})
  endif()
  if(packing STREQUAL "c")
    compress(${source} ${name} ${target_folder})
  else()
    set(disk_name ${name})
    file(COPY_FILE ${source} ${target_folder}/${disk_name})
  endif()
  if(kind STREQUAL "x")
    file(CHMOD ${target_folder}/${disk_name} PERMISSIONS ${program_mode})
  else()
    file(CHMOD ${target_folder}/${disk_name} PERMISSIONS ${data_mode})
  endif()
  # A folder is listed once, as the folder and a pattern for its files.
  if(folder)
    string(REGEX MATCH "\\.[^.]*$" extension "${disk_name}")
    list(APPEND values "${folder}\\*${extension}")
  else()
    list(APPEND values "${disk_name}")
  endif()
endforeach()
list(REMOVE_DUPLICATES values)

set(log "[SETUP]\r\n")
set(key 1)
foreach(value IN LISTS values)
  string(APPEND log "${key}=${value}\r\n")
  math(EXPR key "${key} + 1")
endforeach()
string(REPLACE "," ";" groups "${GROUPS}")
set(key 1)
foreach(item IN LISTS groups)
  string(APPEND log "GROUP${key}=${item}\r\n")
  math(EXPR key "${key} + 1")
endforeach()
file(WRITE ${DISK}/SETUP.LOG "${log}")

if(INSTALLER)
  file(COPY_FILE ${INSTALLER} ${DISK}/setup)
  file(CHMOD ${DISK}/setup PERMISSIONS ${program_mode})
endif()
file(REMOVE_RECURSE ${work})
