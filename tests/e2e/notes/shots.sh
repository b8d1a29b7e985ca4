# Sourced by the notes end-to-end scripts: screenshots of the running saver, read by
# notes_check.
#
# check_shots MODE FOLDER CHECKER: takes four shots of the root window into FOLDER, each a
# frame on from the one before (two shots within one frame tell nothing about the steps), and
# runs CHECKER on them; its lines go to FOLDER/check.txt and its status is returned. A set that
# caught a frame half sent (a frame is several requests, and the server may serve the
# screenshot between two of them: some notes a step on, others not) is taken again, at most
# three times.
check_shots() {
    local mode=$1 folder=$2 checker=$3 attempt i shots
    for attempt in 1 2 3; do
        shots=()
        for i in 1 2 3 4; do
            for _ in $(seq 40); do
                import -window root -depth 8 "$folder/$mode-$i.ppm"
                [[ $i -eq 1 ]] || ! cmp -s "$folder/$mode-$i.ppm" "$folder/$mode-$((i - 1)).ppm" && break
                sleep 0.05
            done
            shots+=("$folder/$mode-$i.ppm")
        done
        "$checker" "$mode" "${shots[@]}" >"$folder/check.txt" && return 0
        echo "# attempt $attempt: $(grep -c '^not ok' "$folder/check.txt") checks failed; shots taken again"
    done
    return 1
}
