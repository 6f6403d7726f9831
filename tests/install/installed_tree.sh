# The checks of an installed tree, shared by the install check and the package check (source it).
#   check_installed_tree PREFIX LIBDIR WINDOW SCRATCH [EXTRA_FILE...]
# PREFIX is where bin, lib and share are; LIBDIR the library folder below it; WINDOW ON when the
# window was built; SCRATCH a folder for the run's files; EXTRA_FILE more files PREFIX must hold.
# Each fault found is reported with fail and counted in $failures.

failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

check_installed_tree() {
    local prefix=$1 libdir=$2 window=$3 scratch=$4
    shift 4
    local source_dir app_id version cli said loaded page pages man_file warnings option copyright licence
    local desktop metainfo icon out exec_program type binary width height size f
    source_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
    app_id=io.github.kestrin.Kestrin
    version=$(sed -n 's/^project(Kestrin VERSION \([0-9.]*\).*/\1/p' "$source_dir/CMakeLists.txt")

    # Exactly these files, nothing missing and nothing else.
    local expected=(
        "$@"
        bin/kestrin-cli
        "$libdir/kestrin/libkestrin_ffmpeg.so"
        share/man/man1/kestrin-cli.1.gz
        share/doc/kestrin/copyright
    )
    if [ "$window" = ON ]; then
        expected+=(
            bin/kestrin
            share/man/man1/kestrin.1.gz
            "share/applications/$app_id.desktop"
            "share/icons/hicolor/scalable/apps/$app_id.svg"
            "share/metainfo/$app_id.metainfo.xml"
            "share/mime/packages/$app_id.xml"
        )
    fi
    if ! diff <(printf '%s\n' "${expected[@]}" | sort) <(cd "$prefix" && find . ! -type d | sed 's|^\./||' | sort) \
            >"$scratch/files.diff"; then
        fail "installed files differ from the expected ones (< expected, > installed):"
        cat "$scratch/files.diff" >&2
    fi

    # Programs and module: ELF files with no RPATH, and every library they need resolves.
    for f in bin/kestrin-cli bin/kestrin "$libdir/kestrin/libkestrin_ffmpeg.so"; do
        [ -e "$prefix/$f" ] || continue
        file -b "$prefix/$f" | grep -q '^ELF' || fail "$f is not an ELF file"
        case $f in bin/*) [ -x "$prefix/$f" ] || fail "$f is not executable" ;; esac
        if readelf -d "$prefix/$f" | grep -Eq 'RPATH|RUNPATH'; then fail "$f carries an RPATH"; fi
        if ldd "$prefix/$f" | grep -q 'not found'; then fail "$f needs a library that is not found"; fi
    done

    # The installed kestrin-cli reports the project's version and does a compare run, which loads
    # the FFmpeg module: it must be the copy in this prefix, not the one in the build tree.
    cli=$prefix/bin/kestrin-cli
    said=$("$cli" --version) || true
    [ "$said" = "kestrin-cli $version" ] || fail "kestrin-cli --version says '$said', not 'kestrin-cli $version'"
    ffmpeg -v error -y -f lavfi -i "color=red:s=160x90:r=25:d=0.4" -f lavfi -i "color=blue:s=160x90:r=25:d=0.4" \
        -filter_complex "[0][1]concat=n=2:v=1,format=yuv420p" -c:v libx264 "$scratch/cut.mp4"
    mkdir "$scratch/out"
    if LD_DEBUG=files "$cli" "$scratch/cut.mp4" --folder "$scratch/out" --name cut --mode compare \
            >"$scratch/run.out" 2>"$scratch/run.err"; then
        [ -s "$scratch/out/cut.mid" ] || fail "the installed kestrin-cli wrote no marker file"
    else
        fail "the installed kestrin-cli failed a run:"
        cat "$scratch/run.out" "$scratch/run.err" | grep -Ev '^ *[0-9]+:' >&2 || true
    fi
    loaded=$(sed -n 's/.*file=\([^ ]*libkestrin_ffmpeg\.so\) .*dynamically loaded.*/\1/p' "$scratch/run.err" | sort -u)
    [ "$loaded" = "$prefix/$libdir/kestrin/libkestrin_ffmpeg.so" ] ||
        fail "the installed kestrin-cli loaded the module from '${loaded:-nowhere}', not from the prefix"

    # Manual pages: man reports nothing while rendering them, the NAME line makes a whatis entry, the
    # header carries the version, and every option of the usage text heads a paragraph of its own.
    pages=(kestrin-cli)
    [ "$window" = ON ] && pages+=(kestrin)
    for page in "${pages[@]}"; do
        man_file=$prefix/share/man/man1/$page.1.gz
        [ -f "$man_file" ] || continue
        warnings=$(LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z "$man_file" 2>&1 >/dev/null)
        [ -z "$warnings" ] || fail "$page.1 renders with warnings: $warnings"
        lexgrog "$man_file" | grep -q "\"$page - " || fail "$page.1 has no whatis entry for $page"
        MANWIDTH=200 man -l "$man_file" >"$scratch/$page.txt" 2>/dev/null || fail "$page.1 does not render"
        head -1 "$scratch/$page.txt" | grep -qi "^${page}(1)" || fail "$page.1 does not head its page with ${page}(1)"
        grep -q "Kestrin $version" "$scratch/$page.txt" || fail "$page.1 does not carry version $version"
    done
    if [ -f "$scratch/kestrin-cli.txt" ]; then
        for option in $({ "$cli" --help; "$cli" compare --help; "$cli" conform --help; } | grep -oE -- '--[a-z][a-z-]*' | sort -u); do
            grep -Eq "^ {7}$option( |,|\$)" "$scratch/kestrin-cli.txt" ||
                fail "kestrin-cli.1 has no paragraph for $option"
        done
    fi

    # Copyright: Debian's machine-readable format, with the text of every licence it names.
    copyright=$prefix/share/doc/kestrin/copyright
    if [ -f "$copyright" ]; then
        head -1 "$copyright" | grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' ||
            fail "copyright does not start with the format line"
        for licence in $(sed -n 's/^License: *\([^ ]*\)$/\1/p' "$copyright" | sort -u); do
            # A licence named in a Files paragraph needs a stand-alone paragraph with its text.
            awk -v l="$licence" '$0 == "License: " l {getline; if ($0 ~ /^ /) found = 1} END {exit !found}' \
                "$copyright" || fail "copyright has no text for licence $licence"
        done
        grep -q '^License: GPL-3+$' "$copyright" || fail "copyright does not license the files under GPL-3+"
    fi

    if [ "$window" = ON ]; then
        desktop=$prefix/share/applications/$app_id.desktop
        metainfo=$prefix/share/metainfo/$app_id.metainfo.xml
        icon=$prefix/share/icons/hicolor/scalable/apps/$app_id.svg

        out=$(desktop-file-validate "$desktop" 2>&1) && [ -z "$out" ] || fail "desktop-file-validate: $out"
        entry() { sed -n "s/^$1=//p" "$desktop"; }
        exec_program=$(entry Exec | cut -d' ' -f1)
        [ -x "$prefix/bin/$exec_program" ] || fail "the desktop entry starts '$exec_program', which is not installed"
        entry Exec | grep -q ' %f$' || fail "the desktop entry does not hand the file over (%f)"
        [ "$(entry Icon)" = "$app_id" ] || fail "the desktop entry's icon is '$(entry Icon)', not $app_id"
        # Every type the entry claims is one the desktop knows, as a type or as an alias, or the
        # session type the package itself declares.
        xmllint --noout "$prefix/share/mime/packages/$app_id.xml" || fail "the MIME package is not well-formed XML"
        for type in $(entry MimeType | tr ';' ' '); do
            grep -Fq -e "<mime-type type=\"$type\"" -e "<alias type=\"$type\"" /usr/share/mime/packages/freedesktop.org.xml \
                "$prefix/share/mime/packages/$app_id.xml" ||
                fail "the desktop entry claims an unknown MIME type $type"
        done

        out=$(appstreamcli validate --no-net --strict --explain "$metainfo" 2>&1) || fail "appstreamcli validate: $out"
        # Across the tree: the metainfo finds its desktop entry and the entry its icon.
        out=$(appstreamcli validate-tree --no-net --strict --explain "$prefix" 2>&1) ||
            fail "appstreamcli validate-tree: $out"
        xpath() { xmllint --xpath "$1" "$metainfo" 2>/dev/null; }
        [ "$(xpath 'string(/component/id)')" = "$app_id" ] || fail "the metainfo's id is not $app_id"
        [ "$(xpath 'string(/component/releases/release[1]/@version)')" = "$version" ] ||
            fail "the metainfo's latest release is not $version"
        for binary in $(xpath '/component/provides/binary/text()'); do
            [ -x "$prefix/bin/$binary" ] || fail "the metainfo provides $binary, which is not installed"
        done

        # The icon is well-formed, square, and renders at a desktop's sizes.
        xmllint --noout "$icon" || fail "the icon is not well-formed XML"
        read -r _ _ width height <<<"$(xmllint --xpath 'string(/*[local-name()="svg"]/@viewBox)' "$icon")"
        [ -n "$width" ] && [ "$width" = "$height" ] || fail "the icon's viewBox is not square"
        for size in 16 48 256; do
            rsvg-convert -w $size -h $size "$icon" -o "$scratch/icon$size.png" 2>"$scratch/rsvg.err" &&
                [ -s "$scratch/icon$size.png" ] || fail "the icon does not render at $size px: $(cat "$scratch/rsvg.err")"
        done
    fi
    checked_files=${#expected[@]}
}
