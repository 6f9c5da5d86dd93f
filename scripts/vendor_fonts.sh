#!/usr/bin/env bash
# Regenerates assets/fonts/ from the Debian and npm packages the fonts come from.
#
# Not part of the build: the generated files are committed. Run it by hand when a
# font needs updating, then review the diff (and assets/assets.qrc if a file name
# changed).
#
#   scripts/vendor_fonts.sh            # uses the pinned npm versions below
#   LEXEND_VERSION=latest PHOSPHOR_VERSION=latest scripts/vendor_fonts.sh
#
# What it does:
#   inter/          Inter 400/500/600/700/800 (fonts-inter). The cmap is rewritten so
#                   that every character covered by the 'tnum' single substitutions
#                   (digits 0-9 plus , . : ;) maps straight to the tabular glyph,
#                   because Qt 6.4 cannot enable OpenType features at run time.
#                   Names are normalised so every weight sits in one family, "Inter Tabular"
#                   unless INTER_FAMILY says otherwise.
#   jetbrains-mono/ JetBrains Mono 400/500/600/700 (fonts-jetbrains-mono), copied as is.
#   lexend/         Lexend 400..800, latin subset from @fontsource/lexend, WOFF -> TTF,
#                   names normalised to the one family "Lexend".
#   phosphor/       Phosphor icon font regular/bold/fill from @phosphor-icons/web (TTF
#                   as shipped) and FAMILIES.txt with the family name of each file.
set -euo pipefail

LEXEND_VERSION="${LEXEND_VERSION:-5.3.0}"
PHOSPHOR_VERSION="${PHOSPHOR_VERSION:-2.1.2}"
# Family name given to the modified Inter. Where Inter is also installed system-wide
# (fonts-inter), Qt holds both under one family and may pick the system file (with
# proportional digits) for some weights; a distinct name such as "Inter Tabular"
# avoids that, at the cost of changing the name the UI asks for.
INTER_FAMILY="${INTER_FAMILY:-Inter Tabular}"
# Debian's python3-fonttools lives in the system interpreter, not in a pyenv/venv one.
PYTHON="${PYTHON:-/usr/bin/python3}"

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
OUT="$ROOT/assets/fonts"
INTER_SRC=/usr/share/fonts/opentype/inter
JBM_SRC=/usr/share/fonts/truetype/jetbrains-mono

need_debs=()
for p in fonts-inter fonts-jetbrains-mono python3-fonttools python3-brotli; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || need_debs+=("$p")
done
# Any npm will do (Debian's or the one bundled with Node.js); only add Debian's if none.
command -v npm >/dev/null || need_debs+=(npm)
if ((${#need_debs[@]})); then
  if [[ $(id -u) -ne 0 ]]; then
    echo "missing Debian packages: ${need_debs[*]} (install them as root)" >&2
    exit 1
  fi
  apt-get update
  DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${need_debs[@]}"
fi

WORK="$(mktemp -d)"
trap 'rm -rf "$WORK"' EXIT

echo "== npm packages"
(
  cd "$WORK"
  npm pack --silent "@fontsource/lexend@${LEXEND_VERSION}" "@phosphor-icons/web@${PHOSPHOR_VERSION}" >/dev/null
  mkdir lexend phosphor
  tar -xzf fontsource-lexend-*.tgz -C lexend --strip-components=1
  tar -xzf phosphor-icons-web-*.tgz -C phosphor --strip-components=1
)

rm -rf "$OUT/inter" "$OUT/jetbrains-mono" "$OUT/lexend" "$OUT/phosphor"
mkdir -p "$OUT/inter" "$OUT/jetbrains-mono" "$OUT/lexend" "$OUT/phosphor"

# ---------------------------------------------------------------- licences
cp /usr/share/doc/fonts-inter/copyright "$OUT/inter/LICENSE.txt"
# The OFL text is embedded in the Debian copyright file as an indented stanza.
{
  sed -n '0,/^Copyright: /s/^Copyright: \(.*\)$/Copyright \1/p' /usr/share/doc/fonts-inter/copyright
  echo
  echo "This Font Software is licensed under the SIL Open Font License, Version 1.1."
  echo
  echo "SIL OPEN FONT LICENSE Version 1.1 - 26 February 2007"
  echo
  awk '
    /^License: OFL-1.1$/ && !done { on = 1; next }
    on && /^License: / { on = 0; done = 1 }
    on && /^ / { line = substr($0, 2); if (line == ".") line = ""; print line }
  ' /usr/share/doc/fonts-inter/copyright
} > "$OUT/inter/OFL.txt"
cp /usr/share/doc/fonts-jetbrains-mono/copyright "$OUT/jetbrains-mono/LICENSE.txt"
cp /usr/share/common-licenses/Apache-2.0 "$OUT/jetbrains-mono/Apache-2.0.txt"
cp "$WORK/lexend/LICENSE" "$OUT/lexend/LICENSE.txt"
cp "$WORK/phosphor/LICENSE" "$OUT/phosphor/LICENSE.txt"

# ---------------------------------------------------------------- JetBrains Mono
for s in Regular Medium SemiBold Bold; do
  cp "$JBM_SRC/JetBrainsMono-$s.ttf" "$OUT/jetbrains-mono/"
done

# ---------------------------------------------------------------- Phosphor
cp "$WORK/phosphor/src/regular/Phosphor.ttf" "$OUT/phosphor/Phosphor.ttf"
cp "$WORK/phosphor/src/bold/Phosphor-Bold.ttf" "$OUT/phosphor/Phosphor-Bold.ttf"
cp "$WORK/phosphor/src/fill/Phosphor-Fill.ttf" "$OUT/phosphor/Phosphor-Fill.ttf"

# ---------------------------------------------------------------- fontTools work
"$PYTHON" - "$OUT" "$INTER_SRC" "$WORK/lexend/files" "$INTER_FAMILY" <<'PY'
import sys
from pathlib import Path
from fontTools.ttLib import TTFont

out, inter_src, lexend_src = Path(sys.argv[1]), Path(sys.argv[2]), Path(sys.argv[3])
inter_family = sys.argv[4]

WEIGHTS = {400: "Regular", 500: "Medium", 600: "SemiBold", 700: "Bold", 800: "ExtraBold"}


def name_of(font, name_id):
    rec = font["name"].getName(name_id, 3, 1, 0x409)
    return rec.toUnicode() if rec else None


def normalise_names(font, family, weight):
    """One family name for every weight, so Qt groups the files by weight.

    IDs 1 and 16 both carry the family, ID 17 the weight name (the font's own if it
    has one, else derived from usWeightClass) and ID 2 stays within Regular/Bold
    according to fsSelection, as RIBBI-only systems expect.
    """
    name = font["name"]
    style = name_of(font, 17) or WEIGHTS[weight]
    bold = bool(font["OS/2"].fsSelection & (1 << 5))
    name.names = [n for n in name.names if n.nameID not in (1, 2, 4, 16, 17)]
    for name_id, value in (
        (1, family),
        (2, "Bold" if bold else "Regular"),
        (4, f"{family} {style}"),
        (16, family),
        (17, style),
    ):
        name.setName(value, name_id, 3, 1, 0x409)
    return style


def tnum_mapping(font):
    """Union of the single substitutions reachable from every 'tnum' feature."""
    gsub = font["GSUB"].table
    indices = set()
    for rec in gsub.FeatureList.FeatureRecord:
        if rec.FeatureTag == "tnum":
            indices.update(rec.Feature.LookupListIndex)
    mapping = {}
    for index in sorted(indices):
        lookup = gsub.LookupList.Lookup[index]
        for sub in lookup.SubTable:
            if lookup.LookupType == 7:
                sub = sub.ExtSubTable
            if sub.LookupType != 1:
                print(f"  warning: tnum lookup {index} has type {sub.LookupType}, skipped")
                continue
            mapping.update(sub.mapping)
    return mapping


# Inter: tabular figures baked into the cmap.
for weight, style in WEIGHTS.items():
    src = inter_src / f"Inter-{style}.otf"
    font = TTFont(src, recalcTimestamp=False)
    assert font["OS/2"].usWeightClass == weight, (src, font["OS/2"].usWeightClass)
    mapping = tnum_mapping(font)
    if not mapping:
        sys.exit(f"{src}: no 'tnum' substitutions found")
    changed = set()
    for table in font["cmap"].tables:
        if not table.isUnicode():
            continue
        for cp, glyph in list(table.cmap.items()):
            if glyph in mapping:
                table.cmap[cp] = mapping[glyph]
                changed.add(cp)
    # The static instances of Inter 3.19 carry a tabular "4" a few units narrower
    # than its siblings in the heavier weights (e.g. 1854 vs 1856 of 2816 in Medium).
    # Pad it to the common advance so columns of figures stay exactly aligned.
    hmtx = font["hmtx"]
    cmap = font.getBestCmap()
    digit_glyphs = [cmap[cp] for cp in range(0x30, 0x3A)]
    advances = [hmtx[g][0] for g in digit_glyphs]
    common = max(set(advances), key=advances.count)
    padded = []
    for glyph, advance in zip(digit_glyphs, advances):
        if advance != common:
            if abs(advance - common) > font["head"].unitsPerEm // 100:
                sys.exit(f"{src}: {glyph} advance {advance} is far from {common}")
            hmtx[glyph] = (common, hmtx[glyph][1])
            padded.append(f"{glyph} {advance}->{common}")
    widths = {hmtx[g][0] for g in digit_glyphs}
    if len(widths) != 1:
        sys.exit(f"{src}: digits still have different advances {sorted(widths)}")
    normalise_names(font, inter_family, weight)
    if inter_family != "Inter":
        ps_name = f"{inter_family.replace(' ', '')}-{style}"
        font["name"].setName(ps_name, 6, 3, 1, 0x409)
    version = name_of(font, 5)
    font["name"].setName(f"{version}; tabular figures", 5, 3, 1, 0x409)
    dst = out / "inter" / f"Inter-{style}.otf"
    font.save(dst)
    chars = " ".join(f"U+{cp:04X}" for cp in sorted(changed))
    note = f"; padded {', '.join(padded)}" if padded else ""
    print(f"  {dst.name}: remapped {chars}; digit advance {widths.pop()}{note}")

# Lexend: WOFF -> TTF, one family.
for weight, style in WEIGHTS.items():
    src = lexend_src / f"lexend-latin-{weight}-normal.woff"
    font = TTFont(src, recalcTimestamp=False)
    assert font["OS/2"].usWeightClass == weight, (src, font["OS/2"].usWeightClass)
    font.flavor = None
    normalise_names(font, "Lexend", weight)
    dst = out / "lexend" / f"Lexend-{style}.ttf"
    font.save(dst)
    print(f"  {dst.name}: {len(font.getGlyphOrder())} glyphs")

# Phosphor: record what Qt will register each file as.
lines = ["# file: family name (name ID 1) as registered by QFontDatabase"]
for file in ("Phosphor.ttf", "Phosphor-Bold.ttf", "Phosphor-Fill.ttf"):
    font = TTFont(out / "phosphor" / file)
    lines.append(f"{file}: {name_of(font, 1)}")
    if file == "Phosphor.ttf":
        cmap = font.getBestCmap()
        for cp in (0xE2C2, 0xE4A6):
            if cp not in cmap:
                sys.exit(f"Phosphor.ttf lacks U+{cp:04X}")
(out / "phosphor" / "FAMILIES.txt").write_text("\n".join(lines) + "\n")
print("  " + "\n  ".join(lines[1:]))
PY

# ---------------------------------------------------------------- README
inter_ver="$(dpkg-query -W -f='${Version}' fonts-inter)"
jbm_ver="$(dpkg-query -W -f='${Version}' fonts-jetbrains-mono)"
lexend_ver="$(sed -n 's/^ *"version": *"\([^"]*\)".*/\1/p' "$WORK/lexend/package.json" | head -1)"
phosphor_ver="$(sed -n 's/^ *"version": *"\([^"]*\)".*/\1/p' "$WORK/phosphor/package.json" | head -1)"

cat > "$OUT/README.md" <<EOF
# Bundled fonts

Generated by \`scripts/vendor_fonts.sh\`; do not edit the font files by hand, rerun the
script instead. Everything here is embedded through \`assets/assets.qrc\` (prefix \`/fonts\`).

**Inter** (\`inter/\`) comes from Debian's \`fonts-inter\` ${inter_ver} (the OTF files inside
report upstream version 3.019), weights Regular 400, Medium 500, SemiBold 600, Bold 700 and
ExtraBold 800, upright only. Qt 6.4 cannot turn on OpenType features at run time, so the
cmap of each file was rewritten to point the characters covered by the \`tnum\` single
substitutions (digits 0–9 and the punctuation \`, . : ;\`) straight at the tabular glyphs:
figures line up in tables and counters with no feature switch. Name records were
normalised so that every weight registers under the single family \`${INTER_FAMILY}\` (IDs
1/16, weight name in ID 17), and the tabular "4" of the heavier weights, a few units narrower
than the other figures upstream, was padded to the common advance; outlines are untouched.
Licence: SIL OFL 1.1 (\`LICENSE.txt\` is the Debian copyright file, \`OFL.txt\` the licence
text).

**JetBrains Mono** (\`jetbrains-mono/\`) comes from Debian's \`fonts-jetbrains-mono\`
${jbm_ver}, weights Regular 400, Medium 500, SemiBold 600 and Bold 700, copied unchanged.
Licence as stated by the Debian package: Apache 2.0 (\`LICENSE.txt\`, \`Apache-2.0.txt\`).

**Lexend** (\`lexend/\`) comes from the npm package \`@fontsource/lexend\` ${lexend_ver}: the
\`latin\` subset (Basic Latin and Latin-1, enough for Spanish, plus general punctuation,
€ and ™) in weights 400, 500, 600, 700 and 800. The WOFF files were converted to plain
TrueType and their names normalised to the single family \`Lexend\`. Licence: SIL OFL 1.1
(\`LICENSE.txt\`).

**Phosphor** (\`phosphor/\`) comes from the npm package \`@phosphor-icons/web\`
${phosphor_ver}: the regular, bold and fill icon fonts, TrueType files copied unchanged as
\`Phosphor.ttf\`, \`Phosphor-Bold.ttf\` and \`Phosphor-Fill.ttf\`. Each weight is its own
family (see \`FAMILIES.txt\`); icons are private-use code points (e.g. U+E4A6). Licence: MIT
(\`LICENSE.txt\`).
EOF

missing=0
while IFS= read -r f; do
  rel="${f#"$ROOT/assets/"}"
  if ! grep -q ">$rel</file>" "$ROOT/assets/assets.qrc"; then
    echo "not listed in assets/assets.qrc: $rel" >&2
    missing=1
  fi
done < <(find "$OUT" -type f \( -name '*.otf' -o -name '*.ttf' \) | sort)

echo "== done: $(du -sh "$OUT" | cut -f1) in $OUT"
exit "$missing"
