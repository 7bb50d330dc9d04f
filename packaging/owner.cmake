# Who makes and packs the game, set once by the owner: the Debian package,
# its copyright file and metainfo, and the Windows program's version
# resource all take them from here.
# Who packs the game: the package's Maintainer and the changelog's releaser.
set(KELDORAIN_MAINTAINER "KELDORAIN Packager <keldorain@localhost>" CACHE STRING
    "The package's maintainer, \"Name <mail>\" (make package MAINTAINER=...)")
# The licence's name for the copyright file and the metainfo; the copyright
# file holds its text.
set(KELDORAIN_LICENSE LicenseRef-proprietary)
set(KELDORAIN_COPYRIGHT "2026 The KELDORAIN developers")
# The maintainer without the mail: the Windows program's company.
string(REGEX REPLACE " *<[^>]*>$" "" KELDORAIN_MAINTAINER_NAME
       "${KELDORAIN_MAINTAINER}")
