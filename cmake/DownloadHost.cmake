# The download server is named at build time as "host" or "host:port"; anything else would
# only show at run time as a host that cannot be found.
function(lumetra_download_host_error value out)
  set(error "")
  if(value MATCHES "^(\\[[0-9A-Fa-f:.]+\\]|[A-Za-z0-9]([A-Za-z0-9.-]*[A-Za-z0-9])?)(:([0-9]+))?$")
    if(CMAKE_MATCH_3 AND (CMAKE_MATCH_4 LESS 1 OR CMAKE_MATCH_4 GREATER 65535))
      set(error "LUMETRA_DOWNLOAD_HOST \"${value}\": the port must be 1..65535")
    endif()
  else()
    set(error "LUMETRA_DOWNLOAD_HOST \"${value}\" is neither a host nor host:port "
              "(for example download.quorvani.com or 127.0.0.1:8443)")
  endif()
  string(JOIN "" error ${error})
  set(${out} "${error}" PARENT_SCOPE)
endfunction()
