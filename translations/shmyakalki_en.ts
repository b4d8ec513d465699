<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US" sourcelanguage="ru">
<context>
    <name>CommandLine</name>
    <message>
        <source>Неизвестный параметр: %1
</source>
        <translation>Unknown option: %1
</translation>
    </message>
    <message>
        <source>Можно открыть только одну гонку.
</source>
        <translation>Only one race can be opened.
</translation>
    </message>
    <message>
        <source>Использование: shmyakalki [параметры] [файл.rsv]
Шмякалки: гонка точек на бумаге в клетку для 2-8 игроков.

Параметры:
  -h, --help     Показать эту справку.
  -v, --version  Показать версию программы.
  --replay ФАЙЛ  Показать сохранённую гонку в окне «Просмотр гонки».

Аргументы:
  файл.rsv       Сохранённая гонка, которую открыть сразу.
</source>
        <translation>Usage: shmyakalki [options] [file.rsv]
Shmyakalki: a race of points on squared paper for 2-8 players.

Options:
  -h, --help     Show this help.
  -v, --version  Show the program&apos;s version.
  --replay FILE  Watch a saved race in the &quot;Race replay&quot; window.

Arguments:
  file.rsv       A saved race to open at once.
</translation>
    </message>
</context>
<context>
    <name>NetGame</name>
    <message>
        <source>Создать сетевую гонку...</source>
        <translation>Host a network race...</translation>
    </message>
    <message>
        <source>Создать гонку на сервере...</source>
        <translation>Create a race on a server...</translation>
    </message>
    <message>
        <source>Присоединиться к сетевой гонке...</source>
        <translation>Join a network race...</translation>
    </message>
    <message>
        <source>Ни за одного игрока не играет «Игрок по сети»: выберите его в поле рядом с именем игрока (правая кнопка мыши).</source>
        <translation>No slot is played by a “Network player”: choose it in the box beside a player&apos;s name (right mouse button).</translation>
    </message>
    <message>
        <source>Хозяин</source>
        <translation>Host</translation>
    </message>
    <message>
        <source>Сетевая гонка уже идёт.</source>
        <translation>A network race is already on.</translation>
    </message>
    <message>
        <source>Не удалось принимать подключения на порту %1: %2</source>
        <translation>Could not take connections on port %1: %2</translation>
    </message>
    <message>
        <source>Адрес сервера записывается как ХОСТ:ПОРТ (wss:ХОСТ:ПОРТ для защищённого соединения).</source>
        <translation>Write the server&apos;s address as HOST:PORT (wss:HOST:PORT for a secure connection).</translation>
    </message>
    <message>
        <source>Это не приглашение в сетевую гонку.</source>
        <translation>This is not an invitation to a network race.</translation>
    </message>
    <message>
        <source>Введите своё имя.</source>
        <translation>Enter your name.</translation>
    </message>
    <message>
        <source>Сетевая гонка</source>
        <translation>Network race</translation>
    </message>
    <message>
        <source>Приглашение:</source>
        <translation>Invitation:</translation>
    </message>
    <message>
        <source>Ссылка:</source>
        <translation>Link:</translation>
    </message>
    <message>
        <source>Копировать приглашение</source>
        <translation>Copy invitation</translation>
    </message>
    <message>
        <source>Начать гонку</source>
        <translation>Start the race</translation>
    </message>
    <message>
        <source>Выйти</source>
        <translation>Leave</translation>
    </message>
    <message>
        <source>ждём игрока по сети</source>
        <translation>waiting for a network player</translation>
    </message>
    <message>
        <source>отошёл, играет компьютер</source>
        <translation>away, the computer plays</translation>
    </message>
    <message>
        <source>отошёл</source>
        <translation>away</translation>
    </message>
    <message>
        <source>на месте</source>
        <translation>here</translation>
    </message>
    <message>
        <source>%1. %2 — %3%4</source>
        <translation>%1. %2 — %3%4</translation>
    </message>
    <message>
        <source> (вы)</source>
        <translation> (you)</translation>
    </message>
    <message>
        <source>Закончить сетевую гонку для всех игроков?</source>
        <translation>End the network race for all players?</translation>
    </message>
    <message>
        <source>Покинуть сетевую гонку?</source>
        <translation>Leave the network race?</translation>
    </message>
    <message>
        <source>соединение прервано</source>
        <translation>the connection was lost</translation>
    </message>
    <message>
        <source>Сетевая гонка закончилась: %1</source>
        <translation>The network race is over: %1</translation>
    </message>
    <message>
        <source>Создать сетевую гонку</source>
        <translation>Host a network race</translation>
    </message>
    <message>
        <source>Порт, на котором игра ждёт друзей:</source>
        <translation>Port where the game waits for friends:</translation>
    </message>
    <message>
        <source>Создать гонку на сервере</source>
        <translation>Create a race on a server</translation>
    </message>
    <message>
        <source>Сервер (ХОСТ:ПОРТ):</source>
        <translation>Server (HOST:PORT):</translation>
    </message>
    <message>
        <source>Присоединиться к сетевой гонке</source>
        <translation>Join a network race</translation>
    </message>
    <message>
        <source>Ваше имя:</source>
        <translation>Your name:</translation>
    </message>
    <message>
        <source>без ограничения</source>
        <translation>no limit</translation>
    </message>
    <message>
        <source>%1 с</source>
        <translation>%1 s</translation>
    </message>
    <message>
        <source>Отдать</source>
        <translation>Give</translation>
    </message>
    <message>
        <source>тому, кто играет за</source>
        <translation>to the player of</translation>
    </message>
    <message>
        <source>Свободное место:</source>
        <translation>Free slot:</translation>
    </message>
    <message>
        <source>Забрать</source>
        <translation>Take back</translation>
    </message>
    <message>
        <source>Отданное место:</source>
        <translation>Given slot:</translation>
    </message>
    <message>
        <source>%1. %2</source>
        <translation>%1. %2</translation>
    </message>
    <message>
        <source>(свободно)</source>
        <translation>(free)</translation>
    </message>
    <message>
        <source>%1 (отошёл)</source>
        <translation>%1 (away)</translation>
    </message>
    <message>
        <source>Время на ход:</source>
        <translation>Time for a turn:</translation>
    </message>
    <message>
        <source>Время на ход: %1 с</source>
        <translation>Time for a turn: %1 s</translation>
    </message>
</context>
<context>
    <name>NetRaceClient</name>
    <message>
        <source>на ход осталось %1 с</source>
        <translation>%1 s left for the turn</translation>
    </message>
    <message>
        <source>%1 — %2</source>
        <translation>%1 — %2</translation>
    </message>
</context>
<context>
    <name>RaceWindowHost</name>
    <message>
        <source>Окно гонки закрыто.</source>
        <translation>The race window is closed.</translation>
    </message>
    <message>
        <source>Выбранный язык будет включён при следующем запуске игры.</source>
        <translation>The chosen language will be used the next time the game starts.</translation>
    </message>
</context>
<context>
    <name>ReplayWindow</name>
    <message>
        <source>Просмотр гонки</source>
        <translation>Race replay</translation>
    </message>
    <message>
        <source>В начало (Home)</source>
        <translation>To the start (Home)</translation>
    </message>
    <message>
        <source>Ход назад (←)</source>
        <translation>Step back (←)</translation>
    </message>
    <message>
        <source>Играть (пробел)</source>
        <translation>Play (Space)</translation>
    </message>
    <message>
        <source>Пауза (пробел)</source>
        <translation>Pause (Space)</translation>
    </message>
    <message>
        <source>Ход вперёд (→)</source>
        <translation>Step forward (→)</translation>
    </message>
    <message>
        <source>В конец (End)</source>
        <translation>To the end (End)</translation>
    </message>
    <message>
        <source>Скорость (+/−)</source>
        <translation>Speed (+/−)</translation>
    </message>
    <message>
        <source>В файле нет сохранённых ходов.</source>
        <translation>The file holds no saved moves.</translation>
    </message>
    <message>
        <source>Ход %1 из %2</source>
        <translation>Move %1 of %2</translation>
    </message>
    <message>
        <source>Гонку не удалось показать.</source>
        <translation>The race could not be shown.</translation>
    </message>
    <message>
        <source>2 с</source>
        <translation>2 s</translation>
    </message>
    <message>
        <source>1 с</source>
        <translation>1 s</translation>
    </message>
    <message>
        <source>0,5 с</source>
        <translation>0.5 s</translation>
    </message>
    <message>
        <source>0,25 с</source>
        <translation>0.25 s</translation>
    </message>
    <message>
        <source>0,1 с</source>
        <translation>0.1 s</translation>
    </message>
</context>
<context>
    <name>Texts</name>
    <message>
        <source>Quorvane® Шмякалки™2000 Professional</source>
        <translation>Quorvane® Shmyakalki™2000 Professional</translation>
    </message>
    <message>
        <source>Quorvane Шмякалки 2000</source>
        <translation>Quorvane Shmyakalki 2000</translation>
    </message>
    <message>
        <source>Инициализация...</source>
        <translation>Initializing...</translation>
    </message>
    <message>
        <source>Ходит игрок : </source>
        <translation>Now moving: </translation>
    </message>
    <message>
        <source>Переход хода. Обождите...</source>
        <translation>Next player&apos;s turn. Hang on...</translation>
    </message>
    <message>
        <source> - число играющих: </source>
        <translation> - players in: </translation>
    </message>
    <message>
        <source>, число погибших: </source>
        <translation>, players out: </translation>
    </message>
    <message>
        <source>; </source>
        <translation>; </translation>
    </message>
    <message>
        <source>Выйти из Зигзагов?</source>
        <translation>Quit Zigzags?</translation>
    </message>
    <message>
        <source>Ошибка при копировании поля в буффер обмена!</source>
        <translation>Could not copy the board to the clipboard!</translation>
    </message>
    <message>
        <source>Ошибка при копировании поля в буфер обмена.</source>
        <translation>Could not copy the board to the clipboard.</translation>
    </message>
    <message>
        <source>Карта успешно занесена в буфер обмена.</source>
        <translation>The map is on the clipboard now.</translation>
    </message>
    <message>
        <source> сгинул самостоятельно!</source>
        <translation> crashed all by themselves!</translation>
    </message>
    <message>
        <source>Внимание ! Игрок </source>
        <translation>Look out! Player </translation>
    </message>
    <message>
        <source> врезался!.</source>
        <translation> crashed!.</translation>
    </message>
    <message>
        <source> был заб{ы/и}т...</source>
        <translation> is history...</translation>
    </message>
    <message>
        <source>Вы забили игрока </source>
        <translation>You whacked player </translation>
    </message>
    <message>
        <source>!</source>
        <translation>!</translation>
    </message>
    <message>
        <source>Поздравления игроку </source>
        <translation>Congratulations to player </translation>
    </message>
    <message>
        <source>Выиграл игрок : </source>
        <translation>The winner is: </translation>
    </message>
    <message>
        <source>Все забили на игру...</source>
        <translation>Everybody gave up on the game...</translation>
    </message>
    <message>
        <source>Игра окончена! Последний выживший: </source>
        <translation>Game over! Last one standing: </translation>
    </message>
    <message>
        <source> крут!</source>
        <translation> rocks!</translation>
    </message>
    <message>
        <source>В гонке не осталось ни одного человека, дальше играют только компьютеры.<byte value="xd"/>
<byte value="xd"/>
Досмотреть гонку до конца?</source>
        <translation>There are no people left in the race; only the computers play on.<byte value="xd"/>
<byte value="xd"/>
Watch the race to the end?</translation>
    </message>
    <message>
        <source>Вы уверены,  что хотите прекратить эту гонку?<byte value="xd"/>
<byte value="xd"/>
При выборе утвердительного ответа вы попадете в начальный экран настроек.</source>
        <translation>Are you sure you want to stop this race?<byte value="xd"/>
<byte value="xd"/>
If you answer yes, you go back to the options screen.</translation>
    </message>
    <message>
        <source>Все игроки сдохли!</source>
        <translation>All the players are dead as doornails!</translation>
    </message>
    <message>
        <source>Сейчас вам потребуется расставить </source>
        <translation>Now you will place </translation>
    </message>
    <message>
        <source> игроков. Используйте для этого правую часть клавиатуры (стрелки - движение, Enter-готово). Убедитесь, что NumLock включен.</source>
        <translation> players. Use the right-hand part of the keyboard for it (arrows move, Enter is done). Make sure NumLock is on.</translation>
    </message>
    <message>
        <source>Сейчас вам потребуется выбрать позицию игрока: </source>
        <translation>Now choose where to put player: </translation>
    </message>
    <message>
        <source>Quorvane Зигзаги 2000 Шмякалки - расположение игрока: </source>
        <translation>Quorvane Zigzags 2000 Shmyakalki - placing player: </translation>
    </message>
    <message>
        <source>Quorvane Зигзаги 2000 - расположение игрока: </source>
        <translation>Quorvane Zigzags 2000 - placing player: </translation>
    </message>
    <message>
        <source>Однако, за границу нельзя вылезать!</source>
        <translation>Hey, no climbing over the edge!</translation>
    </message>
    <message>
        <source>Это место уже занято игроком : </source>
        <translation>This spot is already taken by player: </translation>
    </message>
    <message>
        <source>Игроки расставлены.</source>
        <translation>All the players are in place.</translation>
    </message>
    <message>
        <source>Позиция игрока </source>
        <translation>The spot of player </translation>
    </message>
    <message>
        <source> определена.</source>
        <translation> is set.</translation>
    </message>
    <message>
        <source>Сейчас надо будет выбрать позицию игрока: </source>
        <translation>Next, choose where to put player: </translation>
    </message>
    <message>
        <source>Игрок </source>
        <translation>Player </translation>
    </message>
    <message>
        <source>Количество столбцов слишком мало!</source>
        <translation>Too few columns!</translation>
    </message>
    <message>
        <source>Количество столбцов слишком велико!</source>
        <translation>Too many columns!</translation>
    </message>
    <message>
        <source>Количество строк слишком мало!</source>
        <translation>Too few rows!</translation>
    </message>
    <message>
        <source>Количество строк слишком велико!</source>
        <translation>Too many rows!</translation>
    </message>
    <message>
        <source> канул в Лету.</source>
        <translation> sleeps with the fishes.</translation>
    </message>
    <message>
        <source> чистяк сгинул!</source>
        <translation> is toast!</translation>
    </message>
    <message>
        <source> чман заработал!</source>
        <translation> earned a wedgie!</translation>
    </message>
    <message>
        <source>-неудачник.</source>
        <translation> the Unlucky.</translation>
    </message>
    <message>
        <source>, забить Свина!</source>
        <translation>, go whack the Pig!</translation>
    </message>
    <message>
        <source>, на кого чман точишь?</source>
        <translation>, who are you sharpening that wedgie for?</translation>
    </message>
    <message>
        <source>, горшок ему на голову!</source>
        <translation>, a flowerpot on their head!</translation>
    </message>
    <message>
        <source>, так тебе и надо!</source>
        <translation>, serves you right!</translation>
    </message>
    <message>
        <source> забивает на всех!</source>
        <translation> couldn&apos;t care less!</translation>
    </message>
    <message>
        <source> пошел мочить(ся)</source>
        <translation> is off to kill (time)</translation>
    </message>
    <message>
        <source>, забей свина!</source>
        <translation>, whack the pig!</translation>
    </message>
    <message>
        <source>Идет </source>
        <translation>Here comes </translation>
    </message>
    <message>
        <source>! Берегись!</source>
        <translation>! Duck!</translation>
    </message>
    <message>
        <source>Куда прешь, </source>
        <translation>Where ya going, </translation>
    </message>
    <message>
        <source>?</source>
        <translation>?</translation>
    </message>
    <message>
        <source>, передай следующему чман!</source>
        <translation>, pass the wedgie on!</translation>
    </message>
    <message>
        <source> бросает горшки! Берегись!</source>
        <translation> throws pots! Heads up!</translation>
    </message>
    <message>
        <source>Горшок </source>
        <translation>Flowerpot </translation>
    </message>
    <message>
        <source> близко....</source>
        <translation> is near....</translation>
    </message>
    <message>
        <source>Ошибка при записи файла:</source>
        <translation>Error writing the file:</translation>
    </message>
    <message>
        <source>. Возможно, имя неверное или текст слишком большой.</source>
        <translation>. Perhaps the name is wrong or the text is too large.</translation>
    </message>
    <message>
        <source>Запись файла</source>
        <translation>Writing a file</translation>
    </message>
    <message>
        <source>Переполнение</source>
        <translation>Overflow</translation>
    </message>
    <message>
        <source>Недостаточно памяти</source>
        <translation>Out of memory</translation>
    </message>
    <message>
        <source>Не удалось выполнить поиск файла</source>
        <translation>Could not search for the file</translation>
    </message>
    <message>
        <source>Не удалось создать файл</source>
        <translation>Could not create the file</translation>
    </message>
    <message>
        <source>Не удалось записать данные в файл</source>
        <translation>Could not write data to the file</translation>
    </message>
    <message>
        <source>Не удалось заменить файл</source>
        <translation>Could not replace the file</translation>
    </message>
    <message>
        <source>Не удалось открыть файл</source>
        <translation>Could not open the file</translation>
    </message>
    <message>
        <source>Не удалось прочитать файл</source>
        <translation>Could not read the file</translation>
    </message>
    <message>
        <source>Путь указывает не на обычный файл</source>
        <translation>The path does not lead to an ordinary file</translation>
    </message>
    <message>
        <source>Файл слишком большой</source>
        <translation>The file is too large</translation>
    </message>
    <message>
        <source>Неизвестная ошибка</source>
        <translation>Unknown error</translation>
    </message>
    <message>
        <source>Ошибка при чтении данных. </source>
        <translation>Error reading data. </translation>
    </message>
    <message>
        <source>Ошибка при сохранении параметров.</source>
        <translation>Error saving the settings.</translation>
    </message>
    <message>
        <source>Описание ошибки: </source>
        <translation>Error description: </translation>
    </message>
    <message>
        <source>Файл с играми (*.rsv)</source>
        <translation>Race files (*.rsv)</translation>
    </message>
    <message>
        <source>Все файлы</source>
        <translation>All files</translation>
    </message>
    <message>
        <source>Загрузка игры</source>
        <translation>Race file</translation>
    </message>
    <message>
        <source>Имя файла должно иметь расширение .RSV!</source>
        <translation>The file name must end in .RSV!</translation>
    </message>
    <message>
        <source>Файл уже существует. Перезаписать?</source>
        <translation>The file already exists. Overwrite it?</translation>
    </message>
    <message>
        <source>Файл не существует!</source>
        <translation>The file does not exist!</translation>
    </message>
    <message>
        <source>Ошибка при сохранении файла.</source>
        <translation>Error saving the file.</translation>
    </message>
    <message>
        <source>Ошибка при загрузке файла.</source>
        <translation>Error loading the file.</translation>
    </message>
    <message>
        <source>&amp;Да</source>
        <translation>&amp;Yes</translation>
    </message>
    <message>
        <source>&amp;Нет</source>
        <translation>&amp;No</translation>
    </message>
    <message>
        <source>ОК</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Нет рисунка для буфера обмена.</source>
        <translation>There is no picture for the clipboard.</translation>
    </message>
    <message>
        <source>Буфер обмена недоступен.</source>
        <translation>The clipboard is not available.</translation>
    </message>
    <message>
        <source>Буфер обмена не принял рисунок.</source>
        <translation>The clipboard did not take the picture.</translation>
    </message>
    <message>
        <source>Файл настроек не прочитан:</source>
        <translation>The preferences file was not read:</translation>
    </message>
    <message>
        <source>. Игра начата с настройками по умолчанию, файл оставлен без изменений.</source>
        <translation>. The game started with the default settings and left the file as it is.</translation>
    </message>
    <message>
        <source>Чтение файла</source>
        <translation>Reading a file</translation>
    </message>
    <message>
        <source>Общие положения<byte value="xd"/>
====================<byte value="xd"/>
Игра Зигзаги 2000 Шмякалки предназначена для любителей острых ощущений.<byte value="xd"/>
В игру могут играть от 2 до 8 человек.<byte value="xd"/>
Возраст играющих - от 5 до 125 лет.<byte value="xd"/>
Управление игрой происходит клавишами 1 - 9 цифровой части клавиатуры при <byte value="xd"/>
включенном режиме Numlock.  Каждая из таких клавиш прибавляет соответствующий<byte value="xd"/>
единичный вектор к текущему вектору скорости. (см. Правила)<byte value="xd"/>
Таким образом игроки перемещаются по карте.<byte value="xd"/>
<byte value="xd"/>
Цель <byte value="xd"/>
====================<byte value="xd"/>
Забить всех игроков и при этом не вылететь и не быть забитым самому.<byte value="xd"/>
<byte value="xd"/>
Правила<byte value="xd"/>
====================<byte value="xd"/>
1. Игроки ходят по очереди.<byte value="xd"/>
2. Каждым ходом игрок перемещается в один из узлов сетки, ограниченных красным <byte value="xd"/>
квадратиком (этот квадратик соответствует 1,5-окрестности узла сетки, полученного из <byte value="xd"/>
предыдущего местоположения игрока переносом на предыдущий вектор скорости).<byte value="xd"/>
3. Если игрок врезался в ограждение, то он выбывает из игры.<byte value="xd"/>
4. Если один игрок врезался в другого, то пострадавший игрок выбывает из игры.<byte value="xd"/>
5. Выигрывает последний выживший игрок.<byte value="xd"/>
<byte value="xd"/>
Настройки<byte value="xd"/>
====================<byte value="xd"/>
1. Количество и имена игроков.<byte value="xd"/>
Чтобы задать количество игроков, нужно установить переключатель в соответствующей <byte value="xd"/>
строчке. Имена игроков вводятся в соответствующие строчки.<byte value="xd"/>
2. Размеры поля.<byte value="xd"/>
Вы можете изменить размеры поля. Для этого введите числа в соответствующие поля.<byte value="xd"/>
Если включить режим &quot;автокоррекция  поля, то программа вам сообщит, если <byte value="xd"/>
размеры поля слишком велики или малы. Если включить режим &quot;Поле на весь экран&quot;, то <byte value="xd"/>
поле будет максимально возможным (т.е. на весь экран)<byte value="xd"/>
<byte value="xd"/>
Магнитное поле<byte value="xd"/>
=============<byte value="xd"/>
Магнитное поле представляет собой прямоугольник, обладающий некоторыми свойствами:<byte value="xd"/>
1) Как только игрок попадает на какую-нибудь из его половин, игроку прибавляется еди-<byte value="xd"/>
ничный вектор (по горизонтали) к оси поля.  <byte value="xd"/>
2) Если игрок попадает на ось поля (середина), силы со стороны поля на него не действуют.<byte value="xd"/>
3) Прибавляемый единичный вектор может быть только горизонтальным, т.е. по вертикали<byte value="xd"/>
поле не действует! Будьте внимательны и не удивляйтесь, если вы это не поняли!<byte value="xd"/>
</source>
        <translation>General<byte value="xd"/>
====================<byte value="xd"/>
Zigzags 2000 Shmyakalki is a game for those who like a thrill.<byte value="xd"/>
From 2 to 8 people can play.<byte value="xd"/>
Players&apos; age: from 5 to 125 years.<byte value="xd"/>
You steer with the keys 1 - 9 of the numeric keypad, with <byte value="xd"/>
Numlock on.  Each of these keys adds its<byte value="xd"/>
unit vector to your current velocity. (see Rules)<byte value="xd"/>
That is how players move across the map.<byte value="xd"/>
<byte value="xd"/>
Goal <byte value="xd"/>
====================<byte value="xd"/>
Knock out every other player without flying off the board or being knocked out yourself.<byte value="xd"/>
<byte value="xd"/>
Rules<byte value="xd"/>
====================<byte value="xd"/>
1. Players move in turn.<byte value="xd"/>
2. Each turn a player moves to one of the grid nodes inside the red <byte value="xd"/>
square (the square is the 1.5-neighbourhood of the node you reach by moving the <byte value="xd"/>
player from where they were by their last velocity).<byte value="xd"/>
3. A player who crashes into the fence is out of the game.<byte value="xd"/>
4. A player who runs into another knocks that other player out of the game.<byte value="xd"/>
5. The last player left wins.<byte value="xd"/>
<byte value="xd"/>
Options<byte value="xd"/>
====================<byte value="xd"/>
1. Number and names of the players.<byte value="xd"/>
To set the number of players, pick the matching <byte value="xd"/>
option button. Type the players&apos; names into their boxes.<byte value="xd"/>
2. Board size.<byte value="xd"/>
You can change the size of the board: type the numbers into their boxes.<byte value="xd"/>
If you turn on &quot;board autocorrection, the program tells you when the <byte value="xd"/>
board is too large or too small. If you turn on &quot;Full-screen board&quot;, the <byte value="xd"/>
board is as large as it can be (that is, the whole screen)<byte value="xd"/>
<byte value="xd"/>
Magnetic field<byte value="xd"/>
=============<byte value="xd"/>
The magnetic field is a rectangle with a few properties:<byte value="xd"/>
1) As soon as a player lands on one of its halves, a unit vector towards the<byte value="xd"/>
field&apos;s axis (horizontal) is added to the player.  <byte value="xd"/>
2) A player who lands on the field&apos;s axis (the middle) feels no force from the field.<byte value="xd"/>
3) The unit vector added can only be horizontal: up and down the field<byte value="xd"/>
does nothing! Pay attention and don&apos;t be surprised if you didn&apos;t get it!<byte value="xd"/>
</translation>
    </message>
    <message>
        <source>Что нового<byte value="xd"/>
====================<byte value="xd"/>
Всё, что описано выше, осталось как было. Кроме того, в игре появилось следующее.<byte value="xd"/>
<byte value="xd"/>
Управление<byte value="xd"/>
====================<byte value="xd"/>
1. Ходить можно не только цифровой частью клавиатуры:<byte value="xd"/>
- цифрами 1 - 9 основной клавиатуры;<byte value="xd"/>
- клавишами цифровой части при выключенном режиме Numlock: Home - 7, вверх - 8,<byte value="xd"/>
PgUp - 9, влево - 4, средняя клавиша - 5, вправо - 6, End - 1, вниз - 2, PgDn - 3;<byte value="xd"/>
- стрелками: вверх - 8, вниз - 2, влево - 4, вправо - 6;<byte value="xd"/>
- буквами под левой рукой в любой раскладке: Q W E - 7 8 9, A S D - 4 5 6, Z X C - 1 2 3;<byte value="xd"/>
- щелчком мыши по узлу внутри красного квадратика: игрок идёт в этот узел.<byte value="xd"/>
2. При ручной расстановке щелчок переносит курсор в узел, двойной щелчок ставит игрока,<byte value="xd"/>
как клавиша Enter.<byte value="xd"/>
3. Ctrl+S - сохранить гонку, Ctrl+O - загрузить гонку, Ctrl+W - закрыть гонку,<byte value="xd"/>
F1 - справка, F10 - меню, F11 - &quot;Во весь экран&quot; в меню &quot;Сервис&quot;.<byte value="xd"/>
<byte value="xd"/>
Масштаб<byte value="xd"/>
====================<byte value="xd"/>
Поле можно увеличить и уменьшить командами меню &quot;Сервис&quot;: &quot;Крупнее&quot; (Ctrl и +),<byte value="xd"/>
&quot;Мельче&quot; (Ctrl и -), &quot;Обычный размер&quot; (Ctrl и 0) и &quot;По размеру окна&quot;. То же делает<byte value="xd"/>
колесо мыши при нажатой клавише Ctrl. Если поле не помещается в окне, его можно<byte value="xd"/>
прокручивать полосами прокрутки или колесом мыши (с клавишей Shift - по горизонтали).<byte value="xd"/>
Масштаб запоминается до следующей игры.<byte value="xd"/>
<byte value="xd"/>
Палитра<byte value="xd"/>
====================<byte value="xd"/>
Команда &quot;Палитра для дальтоников&quot; меню &quot;Сервис&quot; перекрашивает игроков в цвета, которые<byte value="xd"/>
легче различить при нарушениях цветового зрения. Выбор запоминается.<byte value="xd"/>
<byte value="xd"/>
Опасные узлы<byte value="xd"/>
====================<byte value="xd"/>
Если включить режим &quot;Отмечать опасные узлы&quot; в меню &quot;Сервис&quot;, то узлы внутри красного<byte value="xd"/>
квадратика помечаются:<byte value="xd"/>
- крестиком, если из этого узла уже не уйти от вылета с поля;<byte value="xd"/>
- кружком, если ход в этот узел сшибает другого игрока.<byte value="xd"/>
Выбор запоминается.<byte value="xd"/>
<byte value="xd"/>
Компьютерные игроки<byte value="xd"/>
====================<byte value="xd"/>
За любого игрока может играть компьютер. Рядом с именем игрока в окне настроек есть<byte value="xd"/>
значок: человечек - играет человек, экран с цифрой - компьютер этого уровня. Щелчок<byte value="xd"/>
или пробел выбирает следующий вариант, цифры 0 - 3 выбирают сразу, правая кнопка мыши<byte value="xd"/>
показывает все четыре варианта. Выбор запоминается.<byte value="xd"/>
1) Компьютер уровня 1 не вылетает с поля, если этого можно избежать.<byte value="xd"/>
2) Компьютер уровня 2 не попадает туда, откуда уже не уйти от вылета, если есть выбор.<byte value="xd"/>
3) Компьютер уровня 3 думает на три своих хода вперёд.<byte value="xd"/>
</source>
        <translation>What&apos;s new<byte value="xd"/>
====================<byte value="xd"/>
Everything described above is as it was. On top of that, the game now has the following.<byte value="xd"/>
<byte value="xd"/>
Controls<byte value="xd"/>
====================<byte value="xd"/>
1. You can move with more than the numeric keypad:<byte value="xd"/>
- the digits 1 - 9 of the main keyboard;<byte value="xd"/>
- the keypad keys with Numlock off: Home - 7, Up - 8,<byte value="xd"/>
PgUp - 9, Left - 4, the middle key - 5, Right - 6, End - 1, Down - 2, PgDn - 3;<byte value="xd"/>
- the arrows: Up - 8, Down - 2, Left - 4, Right - 6;<byte value="xd"/>
- letters under the left hand, any layout: Q W E - 7 8 9, A S D - 4 5 6, Z X C - 1 2 3;<byte value="xd"/>
- a mouse click on a node inside the red square: the player moves there.<byte value="xd"/>
2. When placing players by hand, a click moves the cursor to a node, a double click<byte value="xd"/>
places the player, like the Enter key.<byte value="xd"/>
3. Ctrl+S - save the race, Ctrl+O - load a race, Ctrl+W - close the race,<byte value="xd"/>
F1 - help, F10 - menu, F11 - &quot;Full screen&quot; in the &quot;Tools&quot; menu.<byte value="xd"/>
<byte value="xd"/>
Zoom<byte value="xd"/>
====================<byte value="xd"/>
The board grows and shrinks with the &quot;Tools&quot; menu&apos;s &quot;Zoom in&quot; (Ctrl and +),<byte value="xd"/>
&quot;Zoom out&quot; (Ctrl and -), &quot;Normal size&quot; (Ctrl and 0) and &quot;Fit to window&quot;. The mouse<byte value="xd"/>
wheel does the same with Ctrl held down. When the board does not fit the window, you can<byte value="xd"/>
scroll it with the scroll bars or the mouse wheel (with Shift - sideways).<byte value="xd"/>
The zoom is remembered until the next game.<byte value="xd"/>
<byte value="xd"/>
Palette<byte value="xd"/>
====================<byte value="xd"/>
The &quot;Colour-blind palette&quot; command of the &quot;Tools&quot; menu repaints the players in colours<byte value="xd"/>
that are easier to tell apart with colour vision deficiencies. The choice is remembered.<byte value="xd"/>
<byte value="xd"/>
Dangerous nodes<byte value="xd"/>
====================<byte value="xd"/>
If you turn on &quot;Mark dangerous nodes&quot; in the &quot;Tools&quot; menu, the nodes inside the red<byte value="xd"/>
square are marked:<byte value="xd"/>
- with a cross when there is no escaping a crash off the board from that node any more;<byte value="xd"/>
- with a ring when a move to that node knocks out another player.<byte value="xd"/>
The choice is remembered.<byte value="xd"/>
<byte value="xd"/>
Computer players<byte value="xd"/>
====================<byte value="xd"/>
The computer can play for any player. Next to each player&apos;s name in the options window<byte value="xd"/>
there is an icon: a little man - a person plays, a screen with a digit - the computer of<byte value="xd"/>
that level. A click or Space picks the next choice, the digits 0 - 3 pick at once,<byte value="xd"/>
the right mouse button shows all four choices. The choice is remembered.<byte value="xd"/>
1) A level 1 computer does not fly off the board if it can help it.<byte value="xd"/>
2) A level 2 computer, given a choice, keeps off nodes that can only end in a crash.<byte value="xd"/>
3) A level 3 computer thinks three of its own moves ahead.<byte value="xd"/>
</translation>
    </message>
    <message>
        <source>Вы уверены, что хотите выйти из игры Зигзаги 2000 Шмякалки?</source>
        <translation>Are you sure you want to quit Zigzags 2000 Shmyakalki?</translation>
    </message>
    <message>
        <source>Билд </source>
        <translation>Build </translation>
    </message>
    <message>
        <source>V.</source>
        <translation>V.</translation>
    </message>
    <message>
        <source>. Билд </source>
        <translation>. Build </translation>
    </message>
    <message>
        <source>О программе </source>
        <translation>About </translation>
    </message>
    <message>
        <source>Редакция </source>
        <translation>Edition </translation>
    </message>
    <message>
        <source>Предупреждение: обо всех проблемах и глюках сообщайте в корпорацию Quorvane® (e-mail: glitches@quorvane.example).</source>
        <translation>Warning: report all problems and glitches to the Quorvane® corporation (e-mail: glitches@quorvane.example).</translation>
    </message>
</context>
<context>
    <name>frmAbout</name>
    <message>
        <source>Quorvane® Шмякалки®2000 Professional</source>
        <translation>Quorvane® Shmyakalki®2000 Professional</translation>
    </message>
    <message>
        <source>Кворвейн® Зигзаги® 2000 Шмякалки Профессиональный выпуск.  Играйте и наслаждайтесь!</source>
        <translation>Quorvane® Zigzags® 2000 Shmyakalki Professional Edition.  Play and enjoy!</translation>
    </message>
</context>
<context>
    <name>frmHelp</name>
    <message>
        <source>Зигзаги 2000 Шмякалки: справка</source>
        <translation>Zigzags 2000 Shmyakalki: help</translation>
    </message>
    <message>
        <source>О программе</source>
        <translation>About</translation>
    </message>
    <message>
        <source>ОК</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>frmMain</name>
    <message>
        <source>&amp;Гонка</source>
        <translation>&amp;Race</translation>
    </message>
    <message>
        <source>&amp;Сервис</source>
        <translation>&amp;Tools</translation>
    </message>
    <message>
        <source>&amp;Помощь</source>
        <translation>&amp;Help</translation>
    </message>
    <message>
        <source>Сохранить гонку...</source>
        <translation>Save race...</translation>
    </message>
    <message>
        <source>Загрузить гонку...</source>
        <translation>Load race...</translation>
    </message>
    <message>
        <source>З&amp;акрыть</source>
        <translation>&amp;Close</translation>
    </message>
    <message>
        <source>Очистить следы</source>
        <translation>Clear trails</translation>
    </message>
    <message>
        <source>Скопировать поле в буффер</source>
        <translation>Copy board to clipboard</translation>
    </message>
    <message>
        <source>&amp;Содержание</source>
        <translation>&amp;Contents</translation>
    </message>
    <message>
        <source>О программе...</source>
        <translation>About...</translation>
    </message>
    <message>
        <source>Во весь экран</source>
        <translation>Full screen</translation>
    </message>
    <message>
        <source>Крупнее</source>
        <translation>Zoom in</translation>
    </message>
    <message>
        <source>Мельче</source>
        <translation>Zoom out</translation>
    </message>
    <message>
        <source>Обычный размер</source>
        <translation>Normal size</translation>
    </message>
    <message>
        <source>По размеру окна</source>
        <translation>Fit to window</translation>
    </message>
    <message>
        <source>Палитра для дальтоников</source>
        <translation>Colour-blind palette</translation>
    </message>
    <message>
        <source>Отмечать опасные узлы</source>
        <translation>Mark dangerous nodes</translation>
    </message>
    <message>
        <source>Как в системе</source>
        <translation>As the system says</translation>
    </message>
    <message>
        <source>Крестик: из узла уже не уйти от вылета с поля. Кружок: узел сшибает другого игрока.</source>
        <translation>Cross: from this node there is no escaping a crash off the board. Ring: this node knocks out another player.</translation>
    </message>
    <message>
        <source>Отменить ход</source>
        <translation>Undo move</translation>
    </message>
    <message>
        <source>Вернуть ход</source>
        <translation>Redo move</translation>
    </message>
    <message>
        <source>Просмотр гонки...</source>
        <translation>Race replay...</translation>
    </message>
    <message>
        <source>Сохранить поле как рисунок...</source>
        <translation>Save board as picture...</translation>
    </message>
    <message>
        <source>Рисунок PNG (*.png)</source>
        <translation>PNG picture (*.png)</translation>
    </message>
    <message>
        <source>Рисунок SVG (*.svg)</source>
        <translation>SVG picture (*.svg)</translation>
    </message>
    <message>
        <source>Сохранить поле как рисунок</source>
        <translation>Save board as picture</translation>
    </message>
</context>
<context>
    <name>frmMore</name>
    <message>
        <source>Дополнительные параметры</source>
        <translation>More options</translation>
    </message>
    <message>
        <source>Настройка параметров Магнитного поля.</source>
        <translation>Setting up the Magnetic field.</translation>
    </message>
    <message>
        <source>Размеры</source>
        <translation>Size</translation>
    </message>
    <message>
        <source>Малое (стандартное)</source>
        <translation>Small (standard)</translation>
    </message>
    <message>
        <source>Большое (рекомендуется для больших полей)</source>
        <translation>Large (recommended for large boards)</translation>
    </message>
    <message>
        <source>Ориентация</source>
        <translation>Orientation</translation>
    </message>
    <message>
        <source>Горизонтальное (горизонтальный единичный вектор)</source>
        <translation>Horizontal (horizontal unit vector)</translation>
    </message>
    <message>
        <source>Верстикальное (вертикальный единичный вектор)</source>
        <translation>Vertical (vertical unit vector)</translation>
    </message>
    <message>
        <source>Внешний вид</source>
        <translation>Look</translation>
    </message>
    <message>
        <source>Только рамка</source>
        <translation>Frame only</translation>
    </message>
    <message>
        <source>Рамка с линиями, соответствующими направлению прибавляемого единичного вектора</source>
        <translation>Frame with lines along the unit vector the field adds</translation>
    </message>
    <message>
        <source>Отмена</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>frmOptions</name>
    <message>
        <source>ШМЯКАЛКИ 2000</source>
        <translation>SHMYAKALKI 2000</translation>
    </message>
    <message>
        <source>Выберите количество игроков и их имена:</source>
        <translation>Choose the number of players and their names:</translation>
    </message>
    <message>
        <source>2 игрока</source>
        <translation>2 players</translation>
    </message>
    <message>
        <source>3 игрока</source>
        <translation>3 players</translation>
    </message>
    <message>
        <source>4 игрока</source>
        <translation>4 players</translation>
    </message>
    <message>
        <source>5 игроков</source>
        <translation>5 players</translation>
    </message>
    <message>
        <source>6 игроков</source>
        <translation>6 players</translation>
    </message>
    <message>
        <source>7 игроков</source>
        <translation>7 players</translation>
    </message>
    <message>
        <source>8 игроков</source>
        <translation>8 players</translation>
    </message>
    <message>
        <source>Зяблик</source>
        <translation>Finch</translation>
    </message>
    <message>
        <source>Пончик</source>
        <translation>Donut</translation>
    </message>
    <message>
        <source>Шуруп</source>
        <translation>Screwy</translation>
    </message>
    <message>
        <source>Бобёр</source>
        <translation>Beaver</translation>
    </message>
    <message>
        <source>Кексик</source>
        <translation>Muffin</translation>
    </message>
    <message>
        <source>Ёжик</source>
        <translation>Hedgehog</translation>
    </message>
    <message>
        <source>Чижик</source>
        <translation>Chirpy</translation>
    </message>
    <message>
        <source>Болтик</source>
        <translation>Bolty</translation>
    </message>
    <message>
        <source>Параметры карты:</source>
        <translation>Map options:</translation>
    </message>
    <message>
        <source>Количество строк:</source>
        <translation>Board rows:</translation>
    </message>
    <message>
        <source>Количество столбцов:</source>
        <translation>Board columns:</translation>
    </message>
    <message>
        <source>Поле на весь экран</source>
        <translation>Full-screen board</translation>
    </message>
    <message>
        <source>Увеличивает поля на весь экран</source>
        <translation>Makes the board fill the screen</translation>
    </message>
    <message>
        <source>Параметры игры:</source>
        <translation>Game options:</translation>
    </message>
    <message>
        <source>Включить прикольные выражения</source>
        <translation>Turn on funny remarks</translation>
    </message>
    <message>
        <source>Показывает прикольные выражения при выбывании игрока</source>
        <translation>Shows a funny remark when a player is out</translation>
    </message>
    <message>
        <source>Расставить игроков вручную </source>
        <translation>Place players by hand </translation>
    </message>
    <message>
        <source>Расставляет игроков на карте вручную</source>
        <translation>Lets you place the players on the map by hand</translation>
    </message>
    <message>
        <source>Включить систему наведения</source>
        <translation>Turn on the targeting system</translation>
    </message>
    <message>
        <source>(Рекомендуется) Выводит окрестность хода игрока, облегчает жизнь игрокам.</source>
        <translation>(Recommended) Shows where the player can move next; makes the players&apos; life easier.</translation>
    </message>
    <message>
        <source>Включить звук</source>
        <translation>Turn on sound</translation>
    </message>
    <message>
        <source>Проигрывание tada.wav (в текущей директории) победившему игроку</source>
        <translation>Plays tada.wav (from the current folder) for the winner</translation>
    </message>
    <message>
        <source>Выводить дополнительные сообщения</source>
        <translation>Show extra messages</translation>
    </message>
    <message>
        <source>Вывод дополнительных сообщений и подтверждений.</source>
        <translation>Shows extra messages and confirmations.</translation>
    </message>
    <message>
        <source>Включить магнитное поле</source>
        <translation>Turn on the magnetic field</translation>
    </message>
    <message>
        <source>Делает игру прикольнее. Что это такое, читайте в справке</source>
        <translation>Makes the game more fun. Read the help to find out what it is</translation>
    </message>
    <message>
        <source>Настроить...</source>
        <translation>Set up...</translation>
    </message>
    <message>
        <source>Перед запуском игры убедитесь, что режим NumLock включен. Ходить надо стрелками в правой части клавиатуры.</source>
        <translation>Before you start, make sure NumLock is on. You move with the arrows on the right of the keyboard.</translation>
    </message>
    <message>
        <source>Новая гонка</source>
        <translation>New race</translation>
    </message>
    <message>
        <source>Загрузить гонку...</source>
        <translation>Load race...</translation>
    </message>
    <message>
        <source>?  Помощь</source>
        <translation>?  Help</translation>
    </message>
    <message>
        <source>X  Выход</source>
        <translation>X  Exit</translation>
    </message>
    <message>
        <source>Человек</source>
        <translation>Person</translation>
    </message>
    <message>
        <source>Компьютер, уровень %1</source>
        <translation>Computer, level %1</translation>
    </message>
    <message>
        <source>Игрок %1: %2.
Щелчок или пробел: следующий выбор (человек, компьютер уровня 1, 2, 3); цифры 0-3 выбирают сразу.</source>
        <translation>Player %1: %2.
Click or space: the next choice (person, computer of level 1, 2, 3); digits 0-3 choose at once.</translation>
    </message>
    <message>
        <source>Кто играет за игрока %1</source>
        <translation>Who plays for player %1</translation>
    </message>
    <message>
        <source>Игрок по сети</source>
        <translation>Network player</translation>
    </message>
</context>
<context>
    <name>frmSplash</name>
    <message>
        <source>Шмякалки!™ 2000</source>
        <translation>Shmyakalki!™ 2000</translation>
    </message>
    <message>
        <source>без поддержки сети</source>
        <translation>offline edition</translation>
    </message>
    <message>
        <source>Версия </source>
        <translation>Version </translation>
    </message>
    <message>
        <source>для Windows 9x</source>
        <translation>for Windows 9x</translation>
    </message>
    <message>
        <source>Предупреждение: обо всех глюках и проблемах сообщайте в корпорацию Quorvane(R).</source>
        <translation>Warning: report all glitches and problems to the Quorvane(R) corporation.</translation>
    </message>
</context>
</TS>
