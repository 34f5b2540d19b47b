# Runs the configure-time check of LUMETRA_DOWNLOAD_HOST over good and bad values.
include(${SOURCE_DIR}/cmake/DownloadHost.cmake)

set(good download.quorvani.com 127.0.0.1 127.0.0.1:8443 localhost:1 host-1.example:65535 [::1] [::1]:18443)
set(bad "" 127.0.0.1: :8443 127.0.0.1:0 127.0.0.1:65536 127.0.0.1:84x3 https://download.quorvani.com
        download.quorvani.com/path "two words" -leading.dash 127.0.0.1:8443:1 ::1)
foreach(value IN LISTS good)
  lumetra_download_host_error("${value}" error)
  if(error)
    message(FATAL_ERROR "refused a good value \"${value}\": ${error}")
  endif()
endforeach()
# A list cannot hold an empty element reliably: it is checked on its own.
foreach(value IN LISTS bad ITEMS "")
  lumetra_download_host_error("${value}" error)
  if(NOT error)
    message(FATAL_ERROR "accepted a bad value \"${value}\"")
  endif()
endforeach()
