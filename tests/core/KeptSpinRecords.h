#pragma once
// Settings records written in the middle of a spin, byte for byte as the game
// wrote them before the spin under way was read member by member. Each one
// must load and be written back unchanged.
namespace kelvarro::testing {

// The game killed in the jaguar machine's first spin (seed 8), its free spins owed: the file as it was left.
inline constexpr const char* kJaguarFreeSpinsOwed = R"json({
  "totalAmount": 295000,
  "totalGem": 10,
  "totalScore": 1.0,
  "soundOn": true,
  "startTime": 1798185042,
  "menuBonusStartTime": 1798185042,
  "firstTimeUser": true,
  "firstTimePlay": true,
  "showNewGameAd": true,
  "showReview": true,
  "showBuyAd": true,
  "reviewFrequency": 5,
  "buyAdFrequency": 10,
  "lineMultiplier": 100,
  "pirateBigWinFrequency": 4,
  "jaguarBigWinFrequency": 4,
  "deerBigWinFrequency": 4,
  "totalBoostTimes": 0,
  "totalSpinTimes": {"SceneBoardPirate": 0,"SceneBoardJaguar": 1,"SceneBoardDeer": 0},
  "unlockStage": {"SceneBoardPirate": false,"SceneBoardJaguar": false,"SceneBoardDeer": false},
  "pirateJackpot": {"amount": 0,"number": 0,"total": 50,"ratio": 0.05},
  "showAd": {"caesarsSlots": false,"houseOfFunNew": false,"oldVegas": false,"slotomania": false,"slotsBonanza": false},
  "newGameBonus": true,
  "firstStartTime": 1798188642,
  "spinInProgress": {"anotherSpinOwed":true,"boost":1,"flow":{"SuperSpinLeft":0,"freeSpinTotalWin":0,"freespinLeft":6,"isFirstSuperSpin":false,"isFreespin":true,"isSuperSpin":false,"lastWin":0},"freeSpinOwed":true,"generator":"random","grid":[[7,6,6,5,2],[7,7,3,7,12],[11,11,9,3,8],[5,10,10,5,8],[3,10,11,4,9]],"jackpotOwed":false,"kind":"paid","level":1,"machine":"SceneBoardJaguar","recall":{"balanceBefore":300000,"bet":5000,"bonus":0,"boost":1,"chain":[],"gemsBefore":10,"grid":[[7,6,6,5,2],[7,7,3,7,12],[11,11,9,3,8],[5,10,10,5,8],[3,10,11,4,9]],"kind":"paid","machine":"SceneBoardJaguar","n":1,"parts":{"freeSpins":0,"jackpot":0,"levelUp":0,"lines":0,"superSpin":0},"resumed":false,"time":1798188642,"win":0,"winningLines":[]},"respinOwed":false,"rng":["2801788594196142678","10143401272205313429","13167922166245746126","2768206163718486655"],"stage":"paid","superCount":0,"superSpin":false},
  "spinsOnRecord": 1
}
)json";

// The title machine's first spin (seed 3, a pot one symbol short of its award) in its jackpot step.
inline constexpr const char* kPirateJackpotStep = R"json({
  "totalAmount": 330000,
  "totalGem": 10,
  "totalScore": 9.294049640102028,
  "soundOn": true,
  "startTime": 996400,
  "menuBonusStartTime": 996400,
  "firstTimeUser": true,
  "firstTimePlay": true,
  "showNewGameAd": true,
  "showReview": true,
  "showBuyAd": true,
  "reviewFrequency": 5,
  "buyAdFrequency": 10,
  "lineMultiplier": 100,
  "pirateBigWinFrequency": 4,
  "jaguarBigWinFrequency": 4,
  "deerBigWinFrequency": 4,
  "totalBoostTimes": 0,
  "totalSpinTimes": {"SceneBoardPirate": 1,"SceneBoardJaguar": 0,"SceneBoardDeer": 0},
  "unlockStage": {"SceneBoardPirate": false,"SceneBoardJaguar": false,"SceneBoardDeer": false},
  "pirateJackpot": {"amount": 70000,"number": 49,"total": 50,"ratio": 0.05},
  "showAd": {"caesarsSlots": true,"houseOfFunNew": true,"oldVegas": true,"slotomania": true,"slotsBonanza": true},
  "newGameBonus": true,
  "firstStartTime": 1000000,
  "pendingCredit": 0,
  "spinInProgress": {"anotherSpinOwed":false,"boost":1,"flow":{"SuperSpinLeft":0,"freeSpinTotalWin":0,"freespinLeft":0,"isFirstSuperSpin":false,"isFreespin":false,"isSuperSpin":false,"lastWin":34000},"freeSpinOwed":false,"generator":"super","grid":[[8,5,11,7,2],[1,1,1,8,2],[1,1,1,8,9],[1,1,8,2,7]],"jackpotOwed":false,"jackpotProgress":{"awarded":false,"counted":false,"potBefore":70000,"share":200,"win":0},"kind":"paid","level":1,"machine":"SceneBoardPirate","recall":{"balanceBefore":300000,"bet":4000,"bonus":0,"boost":1,"chain":[],"gemsBefore":10,"grid":[[8,5,11,7,2],[1,1,1,8,2],[1,1,1,8,9],[1,1,8,2,7]],"kind":"paid","machine":"SceneBoardPirate","n":1,"parts":{"freeSpins":0,"jackpot":0,"levelUp":0,"lines":0,"superSpin":34000},"resumed":false,"time":0,"win":34000,"winningLines":[1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21,22,23,24,25,26,27,28,29,30,31,32,33,34,35,36,37,38,39,40]},"respinOwed":false,"rng":["1242966109751035026","14520130450730742753","4823731753269620930","6028374256187554315"],"stage":"jackpot","superCount":3,"superSpin":true},
  "spinsOnRecord": 1
}
)json";

// The deer machine's fourth spin (seed 5), its fire re-spins owed.
inline constexpr const char* kDeerRespinOwed = R"json({
  "totalAmount": 288600,
  "totalGem": 10,
  "totalScore": 25.01910270295074,
  "soundOn": true,
  "startTime": 996400,
  "menuBonusStartTime": 996400,
  "firstTimeUser": true,
  "firstTimePlay": true,
  "showNewGameAd": true,
  "showReview": true,
  "showBuyAd": true,
  "reviewFrequency": 5,
  "buyAdFrequency": 10,
  "lineMultiplier": 100,
  "pirateBigWinFrequency": 4,
  "jaguarBigWinFrequency": 4,
  "deerBigWinFrequency": 4,
  "totalBoostTimes": 0,
  "totalSpinTimes": {"SceneBoardPirate": 0,"SceneBoardJaguar": 0,"SceneBoardDeer": 4},
  "unlockStage": {"SceneBoardPirate": false,"SceneBoardJaguar": false,"SceneBoardDeer": false},
  "pirateJackpot": {"amount": 70000,"number": 49,"total": 50,"ratio": 0.05},
  "showAd": {"caesarsSlots": true,"houseOfFunNew": true,"oldVegas": true,"slotomania": true,"slotsBonanza": true},
  "newGameBonus": true,
  "firstStartTime": 1000000,
  "pendingCredit": 0,
  "spinInProgress": {"anotherSpinOwed":true,"boost":1,"flow":{"SuperSpinLeft":1,"freeSpinTotalWin":0,"freespinLeft":0,"isFirstSuperSpin":false,"isFreespin":false,"isSuperSpin":true,"lastWin":300},"freeSpinOwed":false,"generator":"super","grid":[[4,8,3,10,1],[1,6,4,4,1],[1,10,10,7,10],[1,8,3,10,3]],"jackpotOwed":false,"kind":"paid","level":1,"machine":"SceneBoardDeer","recall":{"balanceBefore":291600,"bet":3000,"bonus":0,"boost":1,"chain":[],"gemsBefore":10,"grid":[[4,8,3,10,1],[1,6,4,4,1],[1,10,10,7,10],[1,8,3,10,3]],"kind":"paid","machine":"SceneBoardDeer","n":4,"parts":{"freeSpins":0,"jackpot":0,"levelUp":0,"lines":0,"superSpin":0},"resumed":false,"time":0,"win":0,"winningLines":[]},"respinOwed":true,"rng":["14517365151099295246","12709532911353136213","2946391422705282351","14253877174908487086"],"stage":"paid","superCount":0,"superSpin":true},
  "spinsOnRecord": 4
}
)json";

}  // namespace kelvarro::testing
