#!/usr/bin/env bash
# Draws the pictures of the shipped data set with ImageMagick: one symbol per
# device kind (the numbered keys of data/Data/graphics.xml), a front view per
# panel and per panel-list key, the warning pictures and a few grid buttons.
#
#     scripts/dataset/make_images.sh [data folder]
#
# The GIFs are committed; run this again only to change a drawing.
set -euo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
data="${1:-$here/../../data}"
out="$data/Images"
mkdir -p "$out"

font=(-font DejaVu-Sans)
convert -list font | grep -q "DejaVu-Sans$" || font=()

# symbol <key> <colour> <label> <draw commands...>
symbol() {
    local key="$1" colour="$2" label="$3"
    shift 3
    convert -size 64x64 xc:white -stroke black -strokewidth 2 -fill "$colour" "$@" \
        -stroke none -fill black "${font[@]}" -pointsize 10 -gravity south -annotate +0+1 "$label" \
        +dither -colors 32 "$out/$key.gif"
}

circle='-draw circle 32,28 32,8'
box='-draw roundrectangle 10,8 54,48 4,4'

# Detectors and initiating devices.
symbol det001 "#f4f4f4" PHOTO -draw "circle 32,28 32,8" -fill black -draw "circle 32,28 32,24"
symbol det002 "#f4f4f4" ION -draw "circle 32,28 32,8" -fill none -draw "circle 32,28 32,18"
symbol det003 "#f4f4f4" HEAT -draw "circle 32,28 32,8" -fill "#d03030" -draw "rectangle 29,16 35,36"
symbol det004 "#f4f4f4" MULTI -draw "circle 32,28 32,8" -fill "#3070d0" -draw "circle 26,28 26,24" -fill "#d03030" -draw "circle 38,28 38,24"
symbol det005 "#f4f4f4" CO -draw "circle 32,28 32,8" -fill none -draw "text 24,33 'CO'"
symbol det006 "#c8c8c8" DUCT -draw "rectangle 6,18 58,38" -fill "#f4f4f4" -draw "circle 32,28 32,20"
symbol det007 "#c8c8c8" BEAM -draw "rectangle 4,18 16,38" -draw "rectangle 48,18 60,38" -fill none -stroke "#d03030" -draw "line 16,28 48,28"
symbol det008 "#d03030" PULL -draw "roundrectangle 16,6 48,50 3,3" -fill white -draw "rectangle 24,18 40,30"
symbol det009 "#f4f4f4" WIRELESS -draw "circle 32,32 32,20" -fill none -draw "arc 14,6 50,42 200,340" -draw "arc 20,12 44,36 210,330"
symbol det010 "#3070d0" FLOW -draw "rectangle 4,22 60,34" -fill "#f4f4f4" -draw "rectangle 24,10 40,22"
symbol det011 "#808080" SWITCH -draw "rectangle 14,20 50,40" -fill black -draw "line 32,20 44,8"
symbol det012 "#e8e8e8" BASE -draw "ellipse 32,30 26,10 0,360" -fill none -draw "ellipse 32,30 12,4 0,360"

# Notification appliances.
symbol na001 "#d03030" BELL -draw "circle 32,28 32,8" -fill black -draw "circle 32,28 32,25"
symbol na002 "#d03030" CHIME -draw "roundrectangle 12,10 52,46 4,4" -fill white -draw "circle 24,28 24,23" -draw "circle 40,28 40,23"
symbol na003 "#d03030" HORN -draw "polygon 14,20 28,20 48,8 48,48 28,36 14,36"
symbol na004 "#ffffff" STROBE -draw "roundrectangle 14,8 50,48 4,4" -fill "#f0d000" -draw "polygon 34,12 24,30 32,30 28,44 40,24 32,24"
symbol na005 "#d03030" "HORN/STR" -draw "roundrectangle 10,6 54,50 4,4" -fill "#f0d000" -draw "rectangle 18,12 46,22" -fill black -draw "circle 32,36 32,30"
symbol na006 "#d03030" "CHIME/STR" -draw "roundrectangle 10,6 54,50 4,4" -fill "#f0d000" -draw "rectangle 18,12 46,22" -fill white -draw "circle 24,36 24,32" -draw "circle 40,36 40,32"
symbol na007 "#f4f4f4" SPEAKER -draw "polygon 14,22 24,22 40,8 40,48 24,34 14,34" -fill none -draw "arc 36,14 56,42 300,60"
symbol na008 "#f4f4f4" "SPK/STR" -draw "roundrectangle 8,6 56,50 4,4" -fill "#f0d000" -draw "rectangle 16,10 48,18" -fill black -draw "polygon 20,30 26,30 36,22 36,46 26,38 20,38"
symbol na009 "#60a060" SYNC -draw "rectangle 12,12 52,44" -fill none -draw "line 18,28 26,28" -draw "line 26,20 26,36" -draw "line 26,20 38,20" -draw "line 38,20 38,36" -draw "line 38,36 46,36"
symbol na010 "#e0e0e0" ACCESSORY -draw "circle 32,28 32,8" -fill white -draw "circle 32,28 32,16"

# Modules, panels' cards and accessories.
symbol mod001 "#e8e8e8" MODULE -draw "roundrectangle 14,8 50,48 3,3" -fill "#40a040" -draw "circle 24,18 24,15" -fill black -draw "rectangle 20,30 44,34"
symbol mod002 "#308030" CARD -draw "rectangle 8,12 56,44" -fill "#202020" -draw "rectangle 18,20 30,32" -draw "rectangle 36,20 48,32"
symbol mod003 "#308030" NETWORK -draw "rectangle 8,12 56,44" -fill "#c0c0c0" -draw "rectangle 42,22 56,34" -fill none -draw "line 4,28 8,28"
symbol mod004 "#c8c8c8" ANNUNC -draw "roundrectangle 8,6 56,50 3,3" -fill "#90d090" -draw "rectangle 14,12 50,26" -fill "#d03030" -draw "circle 18,38 18,35" -fill "#f0d000" -draw "circle 30,38 30,35"
symbol mod005 "#b0b0b0" SUPPLY -draw "rectangle 10,6 54,50" -fill "#f0d000" -draw "polygon 34,12 24,30 32,30 28,44 40,24 32,24"
symbol mod006 "#b0b0b0" VOICE -draw "rectangle 10,6 54,50" -fill black -draw "circle 32,22 32,16" -fill "#d0d0d0" -draw "rectangle 20,34 44,42"
symbol mod007 "#b0b0b0" AMPLIFIER -draw "rectangle 8,14 56,42" -fill none -draw "polygon 20,20 20,36 40,28"
symbol mod008 "#d03030" PHONE -draw "roundrectangle 14,6 50,50 3,3" -fill black -draw "roundrectangle 22,12 42,20 3,3" -draw "rectangle 22,28 42,44"
symbol mod009 "#404040" BATTERY -draw "rectangle 10,14 54,46" -fill "#d03030" -draw "rectangle 16,8 24,14" -fill black -draw "rectangle 40,8 48,14"
symbol mod010 "#808080" "DOOR HOLD" -draw "rectangle 10,18 30,38" -fill "#c0c0c0" -draw "circle 44,28 44,18"
symbol mod011 "#e8e8e8" RELAY -draw "rectangle 12,10 52,46" -fill none -draw "line 20,34 32,22" -draw "line 32,34 44,34" -draw "line 20,34 20,40"
symbol mod012 "#e0e0e0" PRINTER -draw "rectangle 8,22 56,42" -fill white -draw "rectangle 16,6 48,22" -fill black -draw "rectangle 18,44 46,48"
symbol mod013 "#d8c8a0" ACCESSORY -draw "rectangle 12,14 52,46" -fill none -draw "line 12,14 24,6" -draw "line 52,14 40,6"
symbol mod014 "#909090" TRANSFMR -draw "rectangle 14,10 50,46" -fill "#c07030" -draw "rectangle 18,14 28,42" -draw "rectangle 36,14 46,42"

# Placeholders of the part list and the details pane.
convert -size 64x64 xc:white -stroke "#a0a0a0" -fill none -draw "rectangle 4,4 59,59" \
    -stroke none -fill "#808080" "${font[@]}" -pointsize 14 -gravity center -annotate +0+0 "N/A" \
    +dither -colors 16 "$out/XX000.gif"
convert -size 64x64 xc:white -stroke "#c0c0c0" -fill none -draw "line 8,8 56,56" -draw "line 56,8 8,56" \
    +dither -colors 16 "$out/none.gif"

# Warning pictures, named by the warnings' MsgType.
convert -size 40x40 xc:white -stroke black -strokewidth 2 -fill "#f0d000" -draw "polygon 20,3 37,36 3,36" \
    -stroke none -fill black "${font[@]}" -pointsize 22 -gravity center -annotate +0+4 "!" +dither -colors 16 "$out/Warning.gif"
convert -size 40x40 xc:white -stroke black -strokewidth 2 -fill "#f08000" -draw "polygon 20,3 37,36 3,36" \
    -stroke none -fill black "${font[@]}" -pointsize 22 -gravity center -annotate +0+4 "!" +dither -colors 16 "$out/Caution.gif"
convert -size 40x40 xc:white -stroke black -strokewidth 2 -fill "#3070d0" -draw "circle 20,20 20,3" \
    -stroke none -fill white "${font[@]}" -pointsize 22 -gravity center -annotate +0+0 "i" +dither -colors 16 "$out/Information.gif"

# Grid buttons.
convert -size 16x16 xc:white -stroke "#303030" -strokewidth 2 -draw "line 3,13 12,4" -stroke "#d08000" -draw "line 10,2 14,6" \
    +dither -colors 8 "$out/edit.gif"
convert -size 16x16 xc:white -stroke "#c02020" -strokewidth 2 -draw "line 3,3 12,12" -draw "line 12,3 3,12" \
    +dither -colors 8 "$out/delete.gif"

# Report header logo (shown and stored versions).
convert -size 240x60 xc:white -fill "#b02020" -draw "polygon 10,50 30,10 50,50" \
    -fill "#202020" "${font[@]}" -pointsize 26 -annotate +62+42 "Veltrace" -quality 90 "$out/logo.jpg"
convert -size 480x120 xc:white -fill "#b02020" -draw "polygon 20,100 60,20 100,100" \
    -fill "#202020" "${font[@]}" -pointsize 52 -annotate +124+84 "Veltrace" -quality 90 "$out/logo-kz-report.jpg"

# panel <file key> <caption> <led count> <colour>: a front view of a panel.
panel() {
    local key="$1" caption="$2" leds="$3" colour="$4" i x
    local draw=()
    for ((i = 0; i < leds; i++)); do
        x=$((16 + i * 12))
        draw+=(-fill "#d03030" -draw "circle $x,92 $x,89")
    done
    convert -size 96x128 xc:white -stroke black -strokewidth 2 -fill "$colour" -draw "roundrectangle 4,4 91,123 5,5" \
        -strokewidth 1 -fill "#90d090" -draw "rectangle 14,16 81,44" \
        -fill "#404040" -draw "rectangle 14,52 81,60" -draw "rectangle 14,66 81,74" \
        "${draw[@]}" \
        -stroke none -fill black "${font[@]}" -pointsize 10 -gravity south -annotate +0+8 "$caption" \
        +dither -colors 32 "$out/$key.gif"
}

for pn in RN3180 RN4340SS RN4340H RN4448SS RN4448H RN4460SS RN4460H; do
    panel "$pn" "${pn#RN}" 6 "#c8c8d8"
done
panel RN4460-EVSSS "4460-EVS" 6 "#d8c8c8"
panel RN4460-EVSH "4460-EVS" 6 "#d8c8c8"
for pn in KL-7030RT KL-7240RTVS KL-7680; do panel "$pn" "$pn" 5 "#c8d8c8"; done
for pn in QV-2 QV-4 QV-2704 KL-7RT-3 KL-12RT-7; do panel "$pn" "$pn" 4 "#e0e0d0"; done

# Keys of the panel lists and the protocol dialog.
panel panel2 "QV-2" 2 "#e0e0d0"
panel panel4 "QV-4" 4 "#e0e0d0"
panel panelQV2704 "QV-2704" 4 "#e0e0d0"
for m in 3180 4340 4448 4460; do
    panel "panelRN$m" "$m" 6 "#c8c8d8"
    panel "panel$m" "$m" 6 "#c8c8d8"
done
panel panel4460-EVS "4460-EVS" 6 "#d8c8c8"
convert -size 96x128 xc:white -stroke black -strokewidth 2 -fill "#fff4c0" -draw "roundrectangle 4,4 91,123 5,5" \
    -stroke none -fill "#3070d0" "${font[@]}" -pointsize 72 -gravity center -annotate +0+0 "?" \
    +dither -colors 16 "$out/question.gif"

echo "pictures written to $out"
