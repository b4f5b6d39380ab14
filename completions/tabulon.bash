# Bash completion for tabulon and tabulon-capture, installed under both names.
#
# The options are read from the program's own --help each time, so an option added to a program
# completes without a change here. What an option's value completes to follows the name --help
# gives the value: a FILE (or PATH) completes to file names, a DIR to directories, anything else
# (N, YEAR, ABBR=TEAM NAME...) to nothing, as only the user knows it.

# Prints "OPTION VALUE" for every option the program's --help lists, VALUE empty for an option
# that takes none. Help lines are in the GNU layout: the options and their value up to the first
# two spaces, then what they do ("  -o, --output FILE      write the download file to FILE").
# Lines indented further are descriptions carried on, and are skipped.
_tabulon_options()
{
    local line spec word value
    local -a words names
    while IFS= read -r line; do
        [[ $line =~ ^[[:space:]]{1,8}(-[^[:space:]].*) ]] || continue
        spec=${BASH_REMATCH[1]%%  *}
        read -ra words <<<"$spec"
        names=() value=""
        for word in "${words[@]}"; do
            word=${word%,}
            if [[ -z $value && $word == -?* ]]; then
                [[ $word == *=* ]] && value=${word#*=} word=${word%%=*}  # --output=FILE
                names+=("${word%%\[*}")                                  # --color[=WHEN]
            else
                value+=${value:+ }$word
            fi
        done
        for word in "${names[@]}"; do
            printf '%s %s\n' "$word" "$value"
        done
    done < <("$1" --help </dev/null 2>/dev/null)
}

_tabulon()
{
    local cur prev words cword split
    _init_completion -s || return

    local option value takes_value="" i
    local -a options=()
    while read -r option value; do
        options+=("$option")
        [[ $option == "$prev" ]] && takes_value=$value
    done < <(_tabulon_options "$1")

    # tabulon's file, the operand or --apply's, is a download file: *.CAP in either letter case
    # (or a folder on the way to one).
    local download=""
    [[ ${1##*/} == tabulon ]] && download=cap
    if [[ -n $download && $prev == --apply ]]; then
        _filedir "$download"
        return
    fi
    if [[ -n $takes_value ]]; then
        case $takes_value in
            *DIR*) _filedir -d ;;
            *FILE* | *PATH*) _filedir ;;
        esac
        return
    fi
    # A value given with = to an option that takes none.
    $split && return

    local options_ended=""
    for ((i = 1; i < cword; i++)); do
        [[ ${words[i]} == -- ]] && options_ended=yes
    done
    local stdin=""  # tabulon-capture reads standard input for the operand -
    [[ ${1##*/} == tabulon-capture && ($cur == "" || $cur == -) ]] && stdin=-

    if [[ $cur == -* && -z $options_ended ]]; then
        # shellcheck disable=SC2016  # single quotes: compgen expands the list itself, once
        mapfile -t COMPREPLY < <(compgen -W '${options[*]} $stdin' -- "$cur")
        return
    fi
    case ${1##*/} in
        tabulon-capture) _filedir csv ;;
        *) _filedir "$download" ;;
    esac
    [[ -n $stdin ]] && COMPREPLY+=("$stdin")
}

complete -F _tabulon tabulon tabulon-capture
