# The end of the site's install: the service worker, which names every other file of the site
# with its digest, then compressed copies beside each file that compresses well, for web servers
# that serve a file's .br or .gz copy to a browser that accepts it (docs/web.md says how); gzip -n
# keeps no name or time, so the same build gives the same bytes. The worker caches the files
# themselves.
set(site "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}")
execute_process(COMMAND bash ${STATUSCODES_PAGE}/worker.sh ${site} ${STATUSCODES_VERSION}
                RESULT_VARIABLE failed)
if(failed)
    message(FATAL_ERROR "worker.sh could not write the service worker")
endif()
file(GLOB files LIST_DIRECTORIES false "${site}/*")
list(SORT files)
foreach(file IN LISTS files)
    execute_process(COMMAND gzip -9nc ${file} OUTPUT_FILE ${file}.gz RESULT_VARIABLE gzip_failed)
    execute_process(COMMAND brotli -q 11 -c ${file} OUTPUT_FILE ${file}.br
                    RESULT_VARIABLE brotli_failed)
    if(gzip_failed OR brotli_failed)
        message(FATAL_ERROR "gzip or brotli could not compress ${file}")
    endif()
    # A copy that saves less than a tenth is not worth a server's choice.
    file(SIZE ${file} size)
    file(SIZE ${file}.gz compressed)
    math(EXPR compressed "${compressed} * 10")
    math(EXPR size "${size} * 9")
    if(compressed GREATER size)
        file(REMOVE ${file}.gz ${file}.br)
    endif()
endforeach()
