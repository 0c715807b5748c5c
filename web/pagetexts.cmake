# The reading text and the quotation as C++ sources of the page's program, written at build time
# by embedtext.cmake into the calling folder's build folder; their list goes into the variable
# named. The page and the native test of its markup both build them.
function(statuscodes_page_texts sources)
    set(embed ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/embedtext.cmake)
    foreach(text reading-text quotation)
        string(REPLACE "-text" "" name ${text})
        set(input ${PROJECT_SOURCE_DIR}/assets/${text}.txt)
        set(output ${CMAKE_CURRENT_BINARY_DIR}/${text}.cpp)
        add_custom_command(
            OUTPUT ${output}
            COMMAND ${CMAKE_COMMAND} -DINPUT=${input} -DOUTPUT=${output} -DNAME=${name}Text
                    -P ${embed}
            DEPENDS ${input} ${embed}
            COMMENT "Building ${text}.txt into the program")
        list(APPEND texts ${output})
    endforeach()
    set(${sources} ${texts} PARENT_SCOPE)
endfunction()
