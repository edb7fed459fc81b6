# Copies the committed content into the game folder as real files (the file table never
# follows symbolic links out of its folder).
file(MAKE_DIRECTORY ${DST})
file(COPY ${SRC}/ DESTINATION ${DST} FOLLOW_SYMLINK_CHAIN)
