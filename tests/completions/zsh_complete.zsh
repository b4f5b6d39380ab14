#!/usr/bin/env zsh
# zsh_complete.zsh FPATH-DIR LINE: the candidates an interactive zsh offers when Tab is pressed
# at the end of LINE, with the completion functions of FPATH-DIR, one a line, sorted.
# Completion runs only inside the line editor, so a zsh is started in a pseudo-terminal and the
# line typed into it; compadd is wrapped to write down what it adds.
zmodload zsh/zpty

fpath_dir=$1 line=$2
hits=$(mktemp "${TMPDIR:-/tmp}/tabulon-zsh-hits.XXXXXX")
trap 'rm -f $hits' EXIT

# exec: the shell forked for the pseudo-terminal would otherwise run this script's trap as the
# interactive zsh ends, and the hits would be gone.
zpty shell 'exec zsh -f -i'
# Waits for the prompt, so nothing is typed before the shell reads it.
prompt() { zpty -r shell output '*<ready>*' || exit 1 }

zpty -w shell "PS1='<ready>'; unsetopt beep"
prompt; prompt  # the command as echoed, then the new prompt
zpty -w shell "fpath=(${(q)fpath_dir} \$fpath); autoload -U compinit; compinit -u -D"
prompt
# The calls with -O, -A or -D only fill arrays for the completion functions themselves.
zpty -w shell "compadd() {
  if [[ \${@[1,(i)(-|--)]} == *-(O|A|D)\\ * ]]; then builtin compadd \"\$@\"; return; fi
  local -a added; builtin compadd -A added \"\$@\"; print -rl -- \$added >>${(q)hits}
  builtin compadd \"\$@\"
}"
prompt
zpty -w -n shell "$line"$'\t'
zpty -w -n shell $'\C-u'  # the line given up, then the shell left
zpty -w shell 'exit'
while zpty -r shell output; do :; done
zpty -d shell
grep -v '^$' $hits | sort -u
