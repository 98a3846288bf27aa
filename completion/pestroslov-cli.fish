# fish completion for pestroslov-cli: its options, the scheme names after -s/--scheme and the formats after -f/--format.
# The completion test checks both lists against the program's --help. After "--" every word
# is part of the message, and a message is no file name.
complete -c pestroslov-cli -f
set -l options 'not contains -- -- (commandline -opc)'
complete -c pestroslov-cli -n $options -s s -l scheme -x -a 'gold silver pink green random tags own' -d 'colour scheme'
complete -c pestroslov-cli -n $options -l colors -x -d 'own colours: 2 to 16 stops, comma-separated'
complete -c pestroslov-cli -n $options -s f -l format -x -a 'html css bbcode minimessage ampersand spigot section irc irc99 ansi ansi256 json template' -d "the line's markup"
complete -c pestroslov-cli -n $options -l element -x -d 'template: your own element, {c} the character'
complete -c pestroslov-cli -n $options -l escape -x -a 'none html json' -d 'template: how {c} is written'
complete -c pestroslov-cli -n $options -l size -x -d 'font size text, default 3'
complete -c pestroslov-cli -n $options -l open -x -d "opening tags, default the markup's bold"
complete -c pestroslov-cli -n $options -l close -x -d "closing tags, default the markup's"
complete -c pestroslov-cli -n $options -l limit -x -d "the chat's longest line, 0 for none"
complete -c pestroslov-cli -n $options -l count -x -a 'utf16 bytes' -d 'how the limit counts'
complete -c pestroslov-cli -n $options -l seed -x -d 'random scheme: seed instead of the clock'
complete -c pestroslov-cli -n $options -s z -l null -d 'messages end with NUL, and so does each line'
complete -c pestroslov-cli -n $options -s h -l help -d 'this help'
complete -c pestroslov-cli -n $options -l version -d 'the version'
